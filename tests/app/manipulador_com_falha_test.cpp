// A handler of a real form that fails: its error is shown once, and the
// form's widgets go on working afterwards: the one clicked and the others
// repaint, take the next click and reach their handlers again.
#include "demo_aberto.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "core/arquivo_ini.h"
#include "core/estado.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

// Counts the paint events a widget receives.
class ContaPinturas : public QObject {
public:
    explicit ContaPinturas(QWidget* w) { w->installEventFilter(this); }
    int pinturas = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

class ManipuladorComFalha : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioContabil();
        janela->resize(1280, 800);
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    }

    // What the trace log holds.
    QString log() const
    {
        QString texto;
        for (const QFileInfo& f : QDir(pastas.programa() + u"/Logs"_s).entryInfoList(QDir::Files))
            texto += QString::fromLatin1(teste::PastasTemporarias::Le(f.filePath()));
        return texto;
    }

    int errosMostrados() const { return int(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s)); }

    // Whether the button repaints when its state changes (Qt's own refresh,
    // which an exception through its frames would have left blocked).
    static bool repinta(QAbstractButton* b)
    {
        ContaPinturas contador(b);
        b->setDown(true);
        QTest::qWait(50);
        b->setDown(false);
        return contador.pinturas > 0;
    }

    // A click as the user makes it, through the window; the message loop runs after it.
    static void clica(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QTest::qWait(20);
    }
};

// The search of the movement form with no branch: its warning cannot be shown
// (the box fails), and the failure leaves the search's handler.
TEST_F(ManipuladorComFalha, TheFormsWidgetsGoOnWorking)
{
    auto* form = abreNoMesDoDemo();
    ASSERT_TRUE(form);
    MarcaTodos(*form->LST_FILIAL, -1);
    form->GerarRegistros();
    MarcaTodos(*form->LstMovimento, -1);
    MarcaTodos(*form->LST_FILIAL, 0);
    ASSERT_TRUE(form->CmdRealizarPesquisa->isEnabled());
    int avisos = 0;
    dialogos.AoMostrarCaixa([&](const CaixaMensagem& caixa) {
        if (caixa.texto.startsWith(u"Informe no minimo uma filial"_s)) {
            ++avisos;
            throw Erro(5, u"Teste"_s, u"A caixa não pôde ser mostrada"_s);
        }
    });
    dialogos.Limpa();
    GravaIni(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"1"_s, EstadoDoCore().ArquivoIni);

    QPushButton* pesquisar = form->CmdRealizarPesquisa;
    clica(pesquisar);
    ASSERT_EQ(avisos, 1);
    EXPECT_EQ(errosMostrados(), 1) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_FALSE(pesquisar->isDown());
    EXPECT_TRUE(repinta(pesquisar));

    // Another control of the form takes the next click and repaints.
    QCheckBox* caixa = form->CHK_LAYOUT_SIMPL;
    const bool antes = caixa->isChecked();
    clica(caixa);
    EXPECT_NE(caixa->isChecked(), antes);
    EXPECT_TRUE(repinta(caixa));

    // The button clicked again reaches its handler: it fails again, told again.
    clica(pesquisar);
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(errosMostrados(), 2) << dialogos.Textos().join(u" | "_s).toStdString();
    EXPECT_TRUE(repinta(pesquisar));
    // Caught at the handler's own boundary, never through Qt's frames.
    EXPECT_FALSE(log().contains(u"escapou"_s)) << log().toStdString();
}

} // namespace
