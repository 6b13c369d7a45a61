// kadrel-demo: writes a small, plausible company into a new SQLite database
// (or an empty PostgreSQL database named by an ODBC data source) and an INI
// file in the Windows directory that points the program at it.
//   kadrel-demo [--banco FILE] [--escala N] [--sem-ini] [--janela cadastro|email|relatorio|cubo]
//   kadrel-demo --odbc DSN --usuario USER [--servidor HOST] [--escala N] [--sem-ini]   (password in PGPASSWORD)
// --escala multiplies the movement rows (for benchmarks); the master data
// stays the same size.
#include "platform/ado.h"
#include "platform/dialeto.h"
#include "platform/esquema.h"
#include "platform/pastas.h"
#include "platform/traducoes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "app/demo_dados.h"
#include "app/demo_janelas.h"
#include "app/fim_sessao.h"
#include "shell/aplicacao.h"

#include <memory>

using namespace kadrel;

int main(int argc, char** argv)
{
    // A window needs the GUI application; making the database does not.
    bool janelas = false;
    for (int i = 1; i < argc; ++i)
        janelas = janelas || QByteArray(argv[i]).startsWith("--janela");
    std::unique_ptr<QCoreApplication> aplicacao(janelas ? new Aplicacao(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication& app = *aplicacao;
    // The windows' connection and state go before the application object.
    const FimDaSessao fim;
    QCoreApplication::setApplicationName(QStringLiteral("kadrel-demo"));
    if (janelas)
        InstalaTraducoesQt();
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Cria a empresa de demonstração do Kadrel."));
    p.addHelpOption();
    QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Arquivo do banco SQLite."), QStringLiteral("arquivo"),
                             QDir(PastaPrograma()).filePath(QStringLiteral("demo/kadrel-demo.db")));
    QCommandLineOption escala(QStringLiteral("escala"), QStringLiteral("Multiplica o movimento."), QStringLiteral("n"),
                              QStringLiteral("1"));
    QCommandLineOption semIni(QStringLiteral("sem-ini"), QStringLiteral("Não grava o VOPA2.INI."));
    QCommandLineOption janela(QStringLiteral("janela"),
                              QStringLiteral("Abre uma janela dos componentes sobre a empresa de demonstração (")
                                  + demo::Janelas().join(QStringLiteral(", ")) + QStringLiteral(")."),
                              QStringLiteral("nome"));
    QCommandLineOption odbc(QStringLiteral("odbc"),
                            QStringLiteral("Fonte de dados ODBC de um banco PostgreSQL vazio (em vez do SQLite); a "
                                           "senha, se o servidor pedir, vem de PGPASSWORD."),
                            QStringLiteral("fonte"));
    QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("Usuário do banco PostgreSQL."),
                               QStringLiteral("nome"));
    QCommandLineOption servidor(QStringLiteral("servidor"),
                                QStringLiteral("Endereço do servidor PostgreSQL, para o VOPA2.INI."),
                                QStringLiteral("endereco"), QStringLiteral("localhost"));
    p.addOptions({banco, escala, semIni, janela, odbc, usuario, servidor});
    p.process(app);

    bool ok = false;
    const int n = p.value(escala).toInt(&ok);
    if (!ok || n < 1) {
        QTextStream(stderr) << "kadrel-demo: --escala deve ser um número inteiro maior que zero.\n";
        return 2;
    }
    const QString arquivo = QFileInfo(p.value(banco)).absoluteFilePath();
    if (p.isSet(janela) && !demo::Janelas().contains(p.value(janela))) {
        QTextStream(stderr) << "kadrel-demo: --janela deve ser " << demo::Janelas().join(QStringLiteral(", ")) << ".\n";
        return 2;
    }
    if (p.isSet(odbc) && p.isSet(janela)) {
        QTextStream(stderr) << "kadrel-demo: --janela usa o banco SQLite, não --odbc.\n";
        return 2;
    }
    try {
        if (p.isSet(odbc)) {
            const QString senha = qEnvironmentVariable("PGPASSWORD");
            demo::CriaBancoOdbc(p.value(odbc), p.value(usuario), senha, n);
            if (!p.isSet(semIni))
                demo::GravaIniDemoOdbc(p.value(servidor), p.value(odbc), p.value(usuario), senha);
            QTextStream(stdout) << "Banco de demonstração: fonte de dados ODBC " << p.value(odbc) << "\n";
            return 0;
        }
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        // Built under a temporary name and renamed when complete: a failed run
        // never leaves a half-made database under the final name.
        demo::CriaBanco(arquivo, n);
        if (!p.isSet(semIni))
            demo::GravaIniDemo(arquivo);
        QTextStream(stdout) << "Banco de demonstração: " << arquivo << "\n";
        if (p.isSet(janela))
            return demo::AbreJanela(p.value(janela));
        return 0;
    } catch (const Erro& e) {
        QTextStream(stderr) << "kadrel-demo: " << e.descricao() << "\n";
        return 1;
    }
}
