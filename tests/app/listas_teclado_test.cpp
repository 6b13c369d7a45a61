// Every list box of the module's forms, opened from the menu on the demo
// company: a selection the user moves from the keyboard (arrows, Home, End,
// the page keys, a typed letter) raises the list's Click once, as a click on
// the item does, so the form shows what is selected. On a check list the
// ticks are the selection: moving over them raises nothing, Space does.
#include "demo_aberto.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/widgets/lista_itens.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class ListasTeclado : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
        RegistraFormularioConfiguracao();
        RegistraFormularioContabil();
        janela->showMaximized();
        QApplication::processEvents();
    }
};

// The tab pages that hold `w` shown, from the outermost in.
void mostraAbas(QWidget* w)
{
    QList<std::pair<QTabWidget*, QWidget*>> paginas;
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
        if (qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* abas = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
                paginas.prepend({abas, p});
    for (const auto& [abas, pagina] : paginas)
        abas->setCurrentWidget(pagina);
    QApplication::processEvents();
}

// A key for the list's items: the first letter of an item after the current
// one that starts with another letter than the current one.
Qt::Key letraDeOutroItem(const ListaItens& l)
{
    auto inicial = [&](int i) {
        const QString t = l.List(i).trimmed();
        return t.isEmpty() ? QChar() : t.at(0).toUpper();
    };
    const QChar atual = inicial(std::max(0, l.ListIndex()));
    for (int i = l.ListIndex() + 1; i < l.ListCount(); ++i) {
        const QChar c = inicial(i);
        if (c.isLetterOrNumber() && c.unicode() < 128 && c != atual)
            return Qt::Key(c.unicode());
    }
    return Qt::Key_A;
}

} // namespace

TEST_F(ListasTeclado, EveryListOfTheFormsRaisesClickForAKeyboardSelection)
{
    using Prepara = std::function<void(QWidget*)>;
    const Prepara nada = [](QWidget*) {};
    auto conf = [](QWidget* f) { return qobject_cast<CTB_CONF*>(f); };
    const Prepara replicacao = [=](QWidget* f) {
        conf(f)->LST_FILIAIS->SetListIndex(0);
        conf(f)->AbreReplicacao();
    };
    const Prepara painel = [=](QWidget* f) {
        conf(f)->AbrePainelBloqueio(true);
        conf(f)->LST_GRP_ECO_BLQ->SetSelected(0, true);
        conf(f)->LST_GRP_ECO_BLQ->SetListIndex(0);
    };
    const Prepara fechaReplicacao = [=](QWidget* f) { conf(f)->FechaReplicacao(); };
    const Prepara fechaPainel = [=](QWidget* f) { conf(f)->FechaPainelBloqueio(); };
    const struct {
        const char* form;
        const char* lista;
        bool marcacao;
        Prepara prepara, desfaz;
    } listas[] = {
        {"GLB_GERA_ARQ", "LST_FILIAL", false, nada, nada},
        {"GLB_GERA_ARQ", "LST_NT_OP", true, nada, nada},
        {"CTB_EXP_LANCTO_CONT", "LST_GRP_ECO", true, nada, nada},
        {"CTB_EXP_LANCTO_CONT", "LST_FILIAL", true, nada, nada},
        {"CTB_EXP_LANCTO_CONT", "LstMovimento", true, nada, nada},
        {"CTB_CONF", "LstGlbMovOp", false, nada, nada},
        {"CTB_CONF", "LST_GRP_ECON", true, nada, nada},
        {"CTB_CONF", "LST_FILIAIS", false, nada, nada},
        {"CTB_CONF", "LST_GRP_ECON_CNTS_BANC", true, nada, nada},
        {"CTB_CONF", "LST_GRP_ECO", true, nada, nada},
        {"CTB_CONF", "LST_TP_FORN", true, nada, nada},
        {"CTB_CONF", "LST_GRP_ECON_FECHA", true, nada, nada},
        {"CTB_CONF", "LST_FILIAIS_FECH_CAIXA", false, nada, nada},
        {"CTB_CONF", "LST_FILIAIS_ORIGEM", false, replicacao, fechaReplicacao},
        {"CTB_CONF", "LST_FILIAIS_DESTINO", false, replicacao, fechaReplicacao},
        {"CTB_CONF", "LST_GRP_ECO_BLQ", true, painel, fechaPainel},
        {"CTB_CONF", "LST_FILIAIS_BLOQ", true, painel, fechaPainel},
    };
    // The table holds every list of every form.
    for (const char* nome : {"GLB_GERA_ARQ", "CTB_EXP_LANCTO_CONT", "CTB_CONF"}) {
        QWidget* form = janela->mostraFormulario(QString::fromLatin1(nome));
        ASSERT_TRUE(form) << nome;
        QStringList achadas, naTabela;
        for (ListaItens* l : form->findChildren<ListaItens*>())
            achadas << l->objectName();
        for (const auto& l : listas)
            if (QByteArray(l.form) == nome)
                naTabela << QString::fromLatin1(l.lista);
        achadas.sort();
        naTabela.sort();
        EXPECT_EQ(achadas, naTabela) << nome;
    }

    const Qt::Key teclas[] = {Qt::Key_Down,     Qt::Key_End,  Qt::Key_Up,   Qt::Key_PageUp,
                              Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Down, Qt::Key_Space};
    for (const auto& c : listas) {
        SCOPED_TRACE(std::string(c.form) + " " + c.lista);
        QWidget* form = janela->mostraFormulario(QString::fromLatin1(c.form));
        ASSERT_TRUE(form);
        c.prepara(form);
        auto* l = form->findChild<ListaItens*>(QString::fromLatin1(c.lista));
        ASSERT_TRUE(l);
        mostraAbas(l);
        ASSERT_GE(l->ListCount(), c.marcacao ? 1 : 2) << "the demo company fills it";
        ASSERT_TRUE(l->isVisible() && l->isEnabled());
        l->setFocus();
        if (!c.marcacao)
            l->SetSelected(0, true);
        l->SetListIndex(0);
        int movidas = 0;
        for (const Qt::Key t : teclas) {
            const Qt::Key tecla = t == Qt::Key_Space && !c.marcacao ? letraDeOutroItem(*l) : t;
            SCOPED_TRACE(testing::Message() << "key " << tecla);
            const int antes = l->ListIndex();
            const int marcadas = l->SelCount();
            QSignalSpy clicks(l, &ListaItens::Click);
            QTest::keyClick(l, tecla);
            QApplication::processEvents();
            if (c.marcacao) {
                // Only Space changes a tick.
                EXPECT_EQ(clicks.count(), tecla == Qt::Key_Space ? 1 : 0);
                if (tecla == Qt::Key_Space) {
                    EXPECT_NE(l->SelCount(), marcadas);
                }
            } else {
                const bool moveu = l->ListIndex() != antes;
                movidas += moveu ? 1 : 0;
                EXPECT_EQ(clicks.count(), moveu ? 1 : 0);
                EXPECT_TRUE(l->Selected(l->ListIndex()));
            }
        }
        if (!c.marcacao) {
            EXPECT_GE(movidas, 5);
        }
        c.desfaz(form);
    }
}
