#pragma once
// The dynamic-report viewer's window: the cube control and what the window
// keeps about the load (caller, scenario, header, definition lists), with the
// operations that turn the field definitions into the cube's dimensions and
// facts.
#include "dynamic_reports/campo_cubo.h"
#include "platform/ado.h"
#include "platform/cubo/cubo_visao.h"

#include <QWidget>
#include <cstdint>

namespace kadrel {

class CUBOAPRESENTACAO : public QWidget {
    Q_OBJECT
public:
    explicit CUBOAPRESENTACAO(QWidget* pai = nullptr);
    ~CUBOAPRESENTACAO() override;

    // Builds the cube from the recordset and CamposCubo, or opens the cube
    // file `Arquivo`, or applies the caller's scenario `Cenario`; then the
    // title and the header. Empties CamposCubo. Failures go to TrataErro.
    void CarregaApresentacao(const QString& NomeFrmChamou, ado::Recordset* RsResult, const QString& DsCaption,
                             const QString& DsHeader, const QString& Arquivo, const QString& Cenario);
    // Sets the working definitions up again, skipping what the cube holds.
    void ConfiguraFatos();
    bool IgnoraCampo(const QString& nome, const QString& coluna, int32_t tipo);
    void CampoForaDoResumo(const QString& nome, const QString& coluna, int16_t& fora);
    // The working list becomes the names of the cube's non-calculated facts.
    void RecarregaFatosEstaticos();
    // True when the fact came from the recordset; error 9 for an empty list.
    bool IsStaticFact(const QString& FactName) const;

    // Applies the stored scenario CenarioAtual to the cube (the scenarios'
    // code sets it; without it a scenario name loads nothing).
    std::function<void()> CarregaCenario;

    cubo::ControleCubo* ContourCubeX1;

    QString FormChamador;
    QString CenarioAtual;
    QString CabecalhoAtual;
    int32_t OrdemColuna = 0;
    ListaCampos CamposApresentacao;
    ListaCampos CamposBase;

private:
    void ConfiguraCampo(const CampoCubo& r, bool novamente);
    void FormataPercentuais(const CampoCubo& r);
};

} // namespace kadrel
