#pragma once
// The formula editor of the dynamic-report viewer: a calculated fact's name,
// description and formula over the viewer's facts, checked by the cube's
// formula parser. It only edits; the viewer adds the fact after OK.
#include "dynamic_reports/campo_cubo.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace kadrel {

namespace cubo {
class ControleCubo;
class Cubo;
}

class CUBOFORMULA : public QDialog {
    Q_OBJECT
public:
    explicit CUBOFORMULA(QWidget* pai = nullptr);
    ~CUBOFORMULA() override;

    // Takes the definitions out of CamposCubo and fills both lists.
    void CarregaFatos(cubo::ControleCubo* Cubo);
    bool IsStaticFact(const QString& FactName) const;
    // Checks the formula; -1 always reports, 0 reports a failure only.
    void Check(int16_t ShowMessage);
    void CheckEnabled();
    // The check of a formula for the fact `fato`, and its message in a plain box.
    enum { FormulaCerta, ErroSintaxe, CamposInvalidos };
    static int Checagem(const cubo::Cubo* cubo, const QString& formula, const QString& fato);
    static void MostraChecagem(int resultado);
    // The refusal of a new fact's name `nome` that is the name `emUso` has (by the names' key), both as
    // the message shows them: where they differ, the one in use named beside it.
    static QString MensagemNomeEmUso(const QString& nome, const QString& emUso);
    void HabilitaParenteses();

    int16_t ModalResult = 0;   // -1 after OK
    // Why a new fact's name cannot be used (the viewer's rule), the message to show; empty when it
    // can. OK refuses such a name with the editor still open, its formula kept.
    std::function<QString(const QString&)> NomeEmUso;

    QLabel* lblCalculatedFields;
    QListWidget* lstCalcFields;
    QFrame* framFormula;
    QLabel* lblCaption;
    QLineEdit* eCaption;
    QLabel* lblVarName;
    QLineEdit* eFieldName;
    QLabel* lblFormula;
    QPlainTextEdit* mFormula;
    std::array<QToolButton*, 6> btnInsMathSymbol{};
    QLabel* Label1;
    QListWidget* lstAvailFields;
    QToolButton* bbCheck;
    QToolButton* bbOK;
    QToolButton* bbCancel;

    void btnInsMathSymbol_Click(int Index);
    void lstAvailFields_DblClick();
    void lstCalcFields_DblClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // The frame of the name, the description, the formula, its operators and the facts at hand.
    void montaQuadroFormula();
    // Check, OK and Cancel below, and the dialog's layout.
    void montaBotoes();
    void ligaSinais();
    // OK: a name taken or a formula that fails its check keeps the editor open.
    void confirma();
    void substituiSelecao(const QString& texto);
    cubo::Cubo* mCubo = nullptr;
    ListaCampos mCampos;
};

} // namespace kadrel
