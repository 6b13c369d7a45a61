// Start-up time: from an empty process state to the main window shown on the
// demo database (connection, forms registry, version, toolbar state).
//   QT_QPA_PLATFORM=offscreen bench_inicio [rounds]
#include "app/demo_dados.h"
#include "core/estado.h"
#include "shell/mdi_menu.h"
#include "shell/prc_para_bd.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace kadrel;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstalaTelasQt();
    // The round count is clamped to at least 1, so a non-numeric or zero argument still gives one
    // round and the sorted list below is never empty.
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(QStringLiteral("windows")).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(QStringLiteral("programa")).toUtf8());
    const QString banco = pasta.filePath(QStringLiteral("demo.db"));
    demo::CriaBanco(banco, 1);
    demo::GravaIniDemo(banco);
    InstalaParametrosConexao();

    std::vector<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        // Each round starts from a reset core state, so each time covers a full start rather than
        // reusing a previous round's connection.
        ReiniciaEstadoCore();
        QElapsedTimer t;
        t.start();
        {
            MDI_MENU janela;
            if (!janela.Carrega(QString()))
                return 1;
            janela.show();
            // Processing pending events lets the show be handled before the clock is read.
            QApplication::processEvents();
            tempos.push_back(t.nsecsElapsed() / 1e6);
        }
        EstadoDoCore().ConexaoBanco->Close();
    }
    std::sort(tempos.begin(), tempos.end());
    // Median is the element at size/2: with 5 rounds index 2, with 4 the upper middle.
    QTextStream(stdout) << "start-up to a shown main window: best " << tempos.front() << " ms, median "
                        << tempos[tempos.size() / 2] << " ms, worst " << tempos.back() << " ms ("
                        << rodadas << " rounds)\n";
    return 0;
}
