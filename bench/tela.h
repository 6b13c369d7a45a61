#pragma once
// A form's work timed as the user sees it, its form shown on a display server
// (an Xvfb of the benchmark's own: offscreen hides the display's round trips),
// beside the same work with the form not shown: each run in a process of its
// own, `--tela` (xcb on the display) or `--sozinho` (offscreen).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <optional>

namespace kadrel::bench {

inline QString Carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The child's mode: true shown, false alone, nothing when this is the parent.
inline std::optional<bool> ModoFilho(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    const QByteArray a(argv[1]);
    if (a == "--tela")
        return true;
    if (a == "--sozinho")
        return false;
    return std::nullopt;
}

// The form in a main window's MDI area, shown (and painted) when `mostrada`.
// False when the window did not appear.
inline bool PoeNaJanela(QMainWindow& janela, QWidget* form, bool mostrada)
{
    auto* area = new QMdiArea;
    janela.setCentralWidget(area);
    area->addSubWindow(form)->show();
    QElapsedTimer espera;
    espera.start();
    if (mostrada) {
        janela.resize(1280, 1000);
        janela.show();
        while (!(janela.windowHandle() && janela.windowHandle()->isExposed()) && espera.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The first paints done before the work starts; the same second either way.
    while (espera.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return !mostrada || janela.windowHandle()->isExposed();
}

// The program's folders (the INI's and the program's own) in the benchmark's
// temporary folder.
inline void PastasDoPrograma(const QTemporaryDir& pasta)
{
    qputenv("KADREL_WINDIR", pasta.filePath(QStringLiteral("windows")).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(QStringLiteral("programa")).toUtf8());
}

// Runs this program again as a child in the mode given; its standard output's
// words, or nothing when it failed.
inline std::optional<QStringList> RodaFilho(bool mostrada, const QString& tela, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), mostrada ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    if (mostrada)
        ambiente.insert(QStringLiteral("DISPLAY"), tela);
    p.setProcessEnvironment(ambiente);
    p.start(QCoreApplication::applicationFilePath(),
            QStringList{mostrada ? QStringLiteral("--tela") : QStringLiteral("--sozinho")} + argumentos);
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

// An Xvfb of the benchmark's own, as scripts/fecha-programa starts one; its
// display name, or empty.
inline QString IniciaXvfb(QProcess& xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(10000))
        return {};
    QByteArray saida;
    QElapsedTimer t;
    t.start();
    while (!saida.contains('\n') && t.elapsed() < 20000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(200);
        saida += xvfb.readAllStandardOutput();
    }
    const QByteArray n = saida.trimmed();
    return n.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(n);
}

// IniciaXvfb, said on the standard output with the load (or its failure on
// the standard error).
inline QString IniciaEDizXvfb(QProcess& xvfb)
{
    const QString tela = IniciaXvfb(xvfb);
    if (tela.isEmpty())
        std::fprintf(stderr, "Xvfb did not start\n");
    else
        std::printf("display %s, load %s\n", qPrintable(tela), qPrintable(Carga()));
    return tela;
}

} // namespace kadrel::bench
