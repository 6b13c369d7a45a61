// Every form and tab of the module at its default size: no caption, column
// title or button text is cut off. KADREL_TELAS=<folder> also saves each one
// as a picture there, to be looked at.
#include "demo_aberto.h"
#include "support/telas.h"

#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "core/erro_sistema.h"
#include "core/escolha_banco.h"
#include "fiscal_export/glb_gera_arq.h"
#include "fiscal_export/operacoes_form.h"
#include "shell/glb_imp_ctb.h"
#include "shell/prc_para_bd.h"
#include "platform/widgets/abas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

class Telas : public teste::DemoAberto {
protected:
    void SetUp() override
    {
        DemoAberto::SetUp();
        pasta_ = qEnvironmentVariable("KADREL_TELAS");
        ASSERT_TRUE(janela->Carrega(QString()));
        RegistraFormularioFiscal();
        RegistraFormularioConfiguracao();
        RegistraFormularioContabil();
        RegistraLayoutsContabeis();   // the form as the program shows it, with its target chooser
    }
    // Checks (and saves) what `w` shows now.
    void confere(QWidget* w, const QString& nome)
    {
        QApplication::processEvents();
        if (!pasta_.isEmpty())
            w->grab().save(QDir(pasta_).filePath(nome + u".png"_s));
        const QStringList c = teste::ProblemasDeTela(w);
        EXPECT_TRUE(c.isEmpty()) << nome.toStdString() << ":\n  " << c.join(u"\n  "_s).toStdString();
    }
    // Each tab in turn, and each tab of the tabs inside it.
    void confereAbas(QWidget* w, const QString& nome)
    {
        confere(w, nome);
        confereAbasEm(w, w, nullptr, nome);
    }
    // The tab controls of `dentro` that lie directly in `mae` (nullptr: in
    // no tab control of `w`): each other tab shown in turn, and the tab
    // controls of each page.
    void confereAbasEm(QWidget* w, QWidget* dentro, QTabWidget* mae, const QString& nome)
    {
        for (QTabWidget* abas : dentro->findChildren<QTabWidget*>()) {
            QWidget* p = abas->parentWidget();
            while (p && p != w && !qobject_cast<QTabWidget*>(p))
                p = p->parentWidget();
            if (qobject_cast<QTabWidget*>(p) != mae || !abas->isVisibleTo(w))
                continue;
            const int antes = abas->currentIndex();
            for (int i = 0; i < abas->count(); ++i) {
                const QString aqui = nome + u"-"_s + abas->objectName() + QString::number(i);
                if (i != antes) {
                    abas->setCurrentIndex(i);
                    confere(w, aqui);
                }
                confereAbasEm(w, abas->widget(i), abas, aqui);
            }
            abas->setCurrentIndex(antes);
        }
    }
    QWidget* abre(const char* form)
    {
        QWidget* f = janela->mostraFormulario(QString::fromLatin1(form));
        EXPECT_TRUE(f);
        janela->show();
        janela->resize(1280, 800);
        return f;
    }
    QString pasta_;
};

} // namespace

TEST_F(Telas, MainWindowAndItsForms)
{
    janela->show();
    janela->resize(1280, 800);
    confere(janela.get(), u"MDI_MENU"_s);
    for (const char* f : {"GLB_GERA_ARQ", "CTB_EXP_LANCTO_CONT", "CTB_CONF"}) {
        QWidget* form = abre(f);
        ASSERT_TRUE(form);
        confereAbas(form, QString::fromLatin1(f));
    }
}

TEST_F(Telas, Dialogs)
{
    {
        PRC_PARA_BD d;
        d.Carrega();
        d.show();
        confereAbas(&d, u"PRC_PARA_BD"_s);
    }
    {
        GLB_ERR_SIST d;
        d.show();
        confere(&d, u"GLB_ERR_SIST"_s);
        d.AlternaDetalhes();
        confere(&d, u"GLB_ERR_SIST-detalhes"_s);
    }
    {
        GLB_IMP_CTB d;
        d.show();
        confere(&d, u"GLB_IMP_CTB"_s);
    }
    {
        EscolhaBanco d({u"srv\tbase\tusuario\tsenha\t0\t1\t"_s});
        d.show();
        confere(&d, u"EscolhaBanco"_s);
    }
}
