// The fiscal form's run as the user sees it, shown on a display server,
// against the fiscal file alone, at the scale given (default 300):
//   bench_fiscal_tela [N [rounds]]                 (default 300 5)
// Each round runs, each in a process of its own, the file alone (the form not
// shown, on the offscreen platform, as bench_fiscal runs it) and the same run
// of the form shown in a main window's MDI area on an Xvfb of the benchmark's
// own (offscreen hides the display's round trips). The best of the rounds of
// each, their ratio, and the load before and after. SQLite always; PostgreSQL
// too when scripts/pg-server's variables are set (see bench_fiscal).
#include "app/demo_dados.h"
#include "banco_pg.h"
#include "sessao.h"
#include "core/estado.h"
#include "fiscal_export/glb_gera_arq.h"
#include "platform/ini.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/progresso.h"
#include "shell/telas_qt.h"
#include "tela.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// One run in this process: the form shown on the display or not; prints
// seconds, bytes, the bar's value changes and the round trips to the display.
int exporta(bool mostrada, const QString& tipo, const QString& conexao, const QString& pasta)
{
    auto& e = bench::AbreSessao(tipo, conexao, pasta);
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;

    auto* form = new GLB_GERA_ARQ;
    form->LST_FILIAL->AddItem(u"CENTRO"_s);
    form->LST_FILIAL->SetItemData(0, 1);
    form->LST_FILIAL->SetSelected(0, true);
    form->FilialEscolhida = 1;
    form->MSK_DT_INI->SetText(u"01/03/2025"_s);
    form->MSK_DT_FIM->SetText(u"31/03/2025"_s);
    form->CBO_CFOP->addItems({u"5.403"_s, u"5.405"_s});
    form->CBO_CFOP->setCurrentIndex(1);
    form->TXT_CAM->setText(pasta);
    QMainWindow janela;
    if (!bench::PoeNaJanela(janela, form, mostrada)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    int mudancas = 0;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, [&mudancas] { ++mudancas; });
    const progresso::Contagem antes = progresso::Contado();
    QElapsedTimer t;
    t.start();
    form->GeraArquivo();
    const double s = t.nsecsElapsed() / 1e9;
    const progresso::Contagem depois = progresso::Contado();
    e.ConexaoBanco->Close();
    if (!form->ArquivoGerado)
        return 1;
    std::printf("%.3f %lld %d %lld\n", s, QFileInfo(form->CaminhoArquivo).size(), mudancas,
                depois.sincronias - antes.sincronias);
    std::fflush(stdout);
    return 0;
}

struct Medida {
    double segundos = 0;
    qint64 bytes = 0;
    int mudancas = 0;
    qint64 sincronias = 0;
};

std::optional<Medida> exportaEmProcesso(bool mostrada, const QString& tela, const QString& tipo, const QString& conexao,
                                        const QString& pasta)
{
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const auto r = bench::RodaFilho(mostrada, tela, {tipo, conexao, pasta});
    if (!r || r->size() < 4) {
        std::fprintf(stderr, "export failed (%s, %s)\n", qPrintable(tipo), mostrada ? "shown" : "alone");
        return std::nullopt;
    }
    return Medida{r->at(0).toDouble(), r->at(1).toLongLong(), r->at(2).toInt(), r->at(3).toLongLong()};
}

void compara(const char* motor, int n, int rodadas, const QString& tela, const QString& tipo, const QString& conexao,
             const QString& pasta)
{
    std::optional<Medida> melhorSo, melhorTela;
    for (int i = 1; i <= rodadas; ++i) {
        // Which goes first alternates: the second finds the database's pages in the system's cache.
        std::optional<Medida> so, mostrada;
        for (bool naTela : {i % 2 == 0, i % 2 != 0})
            (naTela ? mostrada : so) = exportaEmProcesso(naTela, tela, tipo, conexao,
                                                         pasta + (naTela ? u"/tela"_s : u"/so"_s));
        if (!so || !mostrada)
            continue;
        std::printf(
            "%-10s N=%-4d round %d: file alone %6.3f s, form on Xvfb %6.3f s (%.2fx; %d bar changes, %lld round "
            "trips; same size: %s) load %s\n",
            motor, n, i, so->segundos, mostrada->segundos, mostrada->segundos / so->segundos, mostrada->mudancas,
            mostrada->sincronias, so->bytes == mostrada->bytes ? "yes" : "NO", qPrintable(bench::Carga()));
        std::fflush(stdout);
        if (!melhorSo || so->segundos < melhorSo->segundos)
            melhorSo = so;
        if (!melhorTela || mostrada->segundos < melhorTela->segundos)
            melhorTela = mostrada;
    }
    if (melhorSo && melhorTela)
        std::printf("%-10s N=%-4d best of %d: file alone %6.3f s, form on Xvfb %6.3f s, ratio %.2fx\n", motor, n,
                    rodadas, melhorSo->segundos, melhorTela->segundos, melhorTela->segundos / melhorSo->segundos);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<bool> filho = argc == 5 ? bench::ModoFilho(argc, argv) : std::nullopt;
    if (!filho)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstalaTelasQt();
    QTemporaryDir pasta;
    bench::PastasDoPrograma(pasta);
    if (filho)
        return exporta(*filho, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));

    const int n = argc > 1 ? atoi(argv[1]) : 300;
    const int rodadas = argc > 2 ? atoi(argv[2]) : 5;
    QProcess xvfb;
    const QString tela = bench::IniciaEDizXvfb(xvfb);
    if (tela.isEmpty())
        return 1;
    const QString banco = pasta.filePath(u"demo.db"_s);
    demo::CriaBanco(banco, n);
    compara("SQLite", n, rodadas, tela, u"SQLITE"_s, u"Provider=SQLite;Data Source="_s + banco,
            pasta.filePath(u"sqlite"_s));
    QFile::remove(banco);
    if (!qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
        {
            ado::Conexao c;
            c.Open(ConexaoPgTeste());
            RecriaBancoPg(c);
            c.BeginTrans();
            demo::Preenche(c, n);
            c.CommitTrans();
            c.Execute(u"ANALYZE"_s);
        }
        compara("PostgreSQL", n, rodadas, tela, u"POSTGRESQL"_s, ConexaoPgTeste(), pasta.filePath(u"pg"_s));
    }
    std::printf("load %s\n", qPrintable(bench::Carga()));
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
