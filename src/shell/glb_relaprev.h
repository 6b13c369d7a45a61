#pragma once
#include <QDialog>
#include <cstdint>

class QLabel;

namespace kadrel {

class DialogoComum;
namespace relatorios {
class Ferramenta;
class Relatorio;
class VisorRelatorio;
}

// The report preview window: the viewer `Arv` fills it, with the toolbar in
// Portuguese and two tools of its own, "Exportar" (the pages as an Excel
// workbook) and "Parar" (stops a report still producing pages).
class GLB_RELAPREV : public QDialog {
    Q_OBJECT
public:
    explicit GLB_RELAPREV(QWidget* parent = nullptr);

    // The Load: toolbar set-up, maximised, no icon.
    void Carrega();
    void ConfiguraForm();

    relatorios::VisorRelatorio* Arv() const { return Arv_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void aoClicarFerramenta(relatorios::Ferramenta& ferramenta);
    void exporta();

    relatorios::VisorRelatorio* Arv_;
    DialogoComum* Cdlg_;
    QLabel* Picture1_;
    QLabel* Picture2_;
};

// Shows the report in a new preview window titled Titulo: modally when
// ModoExibicao is 1 (returning once the user has closed it), otherwise
// modeless. The report runs while it is shown and is ended when the window
// has closed.
void VisualizaRelatorio(relatorios::Relatorio& Relatorio, const QString& Titulo, int16_t ModoExibicao);

} // namespace kadrel
