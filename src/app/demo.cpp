// kadrel-demo: writes a small, plausible company into a new SQLite database
// and an INI file in the Windows directory that points the program at it.
//   kadrel-demo [--banco FILE] [--escala N] [--sem-ini]
// --escala multiplies the movement rows (for benchmarks); the master data
// stays the same size.
#include "platform/ado.h"
#include "platform/dialeto.h"
#include "platform/esquema.h"
#include "platform/pastas.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "app/demo_dados.h"

using namespace kadrel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kadrel-demo"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Cria a empresa de demonstração do Kadrel."));
    p.addHelpOption();
    QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Arquivo do banco SQLite."), QStringLiteral("arquivo"),
                             QDir(PastaPrograma()).filePath(QStringLiteral("demo/kadrel-demo.db")));
    QCommandLineOption escala(QStringLiteral("escala"), QStringLiteral("Multiplica o movimento."), QStringLiteral("n"),
                              QStringLiteral("1"));
    QCommandLineOption semIni(QStringLiteral("sem-ini"), QStringLiteral("Não grava o VOPA2.INI."));
    p.addOptions({banco, escala, semIni});
    p.process(app);

    bool ok = false;
    const int n = p.value(escala).toInt(&ok);
    if (!ok || n < 1) {
        QTextStream(stderr) << "kadrel-demo: --escala deve ser um número inteiro maior que zero.\n";
        return 2;
    }
    const QString arquivo = QFileInfo(p.value(banco)).absoluteFilePath();
    try {
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        // Built under a temporary name and renamed when complete: a failed run
        // never leaves a half-made database under the final name.
        demo::CriaBanco(arquivo, n);
        if (!p.isSet(semIni))
            demo::GravaIniDemo(arquivo);
        QTextStream(stdout) << "Banco de demonstração: " << arquivo << "\n";
        return 0;
    } catch (const Erro& e) {
        QTextStream(stderr) << "kadrel-demo: " << e.descricao() << "\n";
        return 1;
    }
}
