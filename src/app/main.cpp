#include "accounting_config/ctb_conf.h"
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/fim_sessao.h"
#include "core/arquivo_exportacao.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/pastas.h"
#include "platform/traducoes.h"
#include "shell/mdi_menu.h"
#include "shell/aplicacao.h"
#include "shell/prc_para_bd.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char** argv)
{
    kadrel::Aplicacao app(argc, argv);
    // Goes after the main window and before the application: the connection is closed while Qt SQL still exists.
    const kadrel::FimDaSessao fim;
    QApplication::setApplicationName(QStringLiteral("kadrel-export"));
    kadrel::InstalaTraducoesQt();

    // The message boxes, the error dialog and the database chooser the layers below ask for.
    kadrel::InstalaTelasQt();
    // ConectaBanco shows the connection-parameters dialog through this hook.
    kadrel::InstalaParametrosConexao();
    // The working forms the menus open.
    kadrel::RegistraFormularioFiscal();
    kadrel::RegistraFormularioConfiguracao();
    kadrel::RegistraFormularioContabil();
    kadrel::RegistraLayoutsContabeis();

    kadrel::MDI_MENU janela;
    // The command line as one text: the alternative INI file name, when given.
    const QString linhaComando = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    if (!janela.Carrega(linhaComando))
        return 1;
    // What exports killed outright left is put right, from their journals, before any new run: after the
    // connection, since the database's lock rows decide which file stands.
    kadrel::ArquivoExportacao::Arruma();
    // Maximised also where no window manager does it.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        janela.setGeometry(tela->availableGeometry());
    janela.showMaximized();
    return app.exec();
}
