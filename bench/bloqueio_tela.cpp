// The configuration form's "Efetuar bloqueio" (tab 7: lock the export dates of
// a period) as the user sees it, shown on a display server, against the same
// lock with the form not shown:
//   bench_bloqueio_tela [days [rounds]]      (default 1096 days from 2023-01-01, 5 rounds)
// Every branch of the demo's first group, the accounting lock; each round, in
// processes of their own, the lock alone (offscreen, the form not shown) and
// the lock with the form shown in a main window's MDI area on an Xvfb of the
// benchmark's own. SQLite; the best of the rounds, their ratio and the load.
#include "accounting_config/ctb_conf.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/ini.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/progresso.h"
#include "shell/telas_qt.h"
#include "tela.h"

#include "sessao.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

int bloqueia(bool mostrada, const QString& banco, int dias, const QString& pasta)
{
    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta + u"/VOPA2.INI"_s;
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, u"SQLITE"_s, e.ArquivoIni);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, e.ArquivoIni);
    e.TipoBanco = u"SQLITE"_s;
    e.DelimitadorData = u"'"_s;
    e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    e.ConexaoBanco->CursorLocation = ado::adUseClient;
    e.ConexaoBanco->Open(u"Provider=SQLite;Data Source="_s + banco);
    e.EmpresaAtual = 1;
    e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    bench::CaixasSim caixas;
    InstalaDialogos(&caixas);

    auto* f = new CTB_CONF;
    f->Carrega();
    f->SSTab1->SetTab(CTB_CONF::AbaBloqueios);
    f->Cmd_Eft_Bloq->click();
    f->CboTipoBloqueio->setCurrentIndex(0);
    f->LST_GRP_ECO_BLQ->SetSelected(0, true);
    f->LST_GRP_ECO_BLQ->SetListIndex(0);
    for (int i = 0; i < f->LST_FILIAIS_BLOQ->ListCount(); ++i)
        f->LST_FILIAIS_BLOQ->SetSelected(i, true);
    const QDate inicio(2023, 1, 1);
    f->MSK_DATA_BLOQ_INI->SetText(inicio.toString(u"dd/MM/yyyy"_s));
    f->MSK_DATA_BLOQ_FIM->SetText(inicio.addDays(dias - 1).toString(u"dd/MM/yyyy"_s));
    QMainWindow janela;
    if (!bench::PoeNaJanela(janela, f, mostrada)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    int mudancas = 0;
    QObject::connect(f->ProgressBar1, &QProgressBar::valueChanged, [&mudancas] { ++mudancas; });
    const progresso::Contagem antes = progresso::Contado();
    QElapsedTimer t;
    t.start();
    f->CMD_EFETUAR_BLOQUEIO->click();
    const double s = t.nsecsElapsed() / 1e9;
    const progresso::Contagem depois = progresso::Contado();
    if (caixas.ultima != u"Bloqueio efetuado com sucesso !"_s) {
        std::fprintf(stderr, "no lock: %s\n", qPrintable(caixas.ultima));
        return 1;
    }
    std::printf("%.3f %d %d %lld\n", s, f->LST_FILIAIS_BLOQ->SelCount(), mudancas,
                depois.sincronias - antes.sincronias);
    std::fflush(stdout);
    e.ConexaoBanco->Close();
    InstalaDialogos(nullptr);
    return 0;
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
        return bloqueia(*filho, QString::fromLocal8Bit(argv[2]), atoi(argv[3]), QString::fromLocal8Bit(argv[4]));

    const int dias = argc > 1 ? atoi(argv[1]) : 1096;
    const int rodadas = argc > 2 ? atoi(argv[2]) : 5;
    QProcess xvfb;
    const QString tela = bench::IniciaEDizXvfb(xvfb);
    if (tela.isEmpty())
        return 1;
    const QString modelo = pasta.filePath(u"demo.db"_s);
    demo::CriaBanco(modelo, 1);
    double melhorSo = 0, melhorTela = 0;
    for (int i = 1; i <= rodadas; ++i) {
        double s[2] = {};
        QStringList mostrado;
        // Which goes first alternates.
        for (bool mostrada : {i % 2 == 0, i % 2 != 0}) {
            // Each lock on a fresh copy: no row of an earlier one.
            const QString banco = pasta.filePath(u"bloqueio.db"_s);
            QFile::remove(banco);
            QFile::copy(modelo, banco);
            const QString sub = pasta.filePath(mostrada ? u"tela"_s : u"so"_s);
            QDir().mkpath(sub);
            const auto r = bench::RodaFilho(mostrada, tela, {banco, QString::number(dias), sub});
            if (!r || r->size() < 4) {
                std::fprintf(stderr, "lock failed (%s)\n", mostrada ? "shown" : "alone");
                return 1;
            }
            s[mostrada] = r->at(0).toDouble();
            if (mostrada)
                mostrado = *r;
        }
        std::printf("round %d: %d days x %s branches: lock alone %6.3f s, form on Xvfb %6.3f s (%.2fx; %s bar "
                    "changes, %s round trips) load %s\n",
                    i, dias, qPrintable(mostrado.at(1)), s[0], s[1], s[1] / s[0], qPrintable(mostrado.at(2)),
                    qPrintable(mostrado.at(3)), qPrintable(bench::Carga()));
        if (melhorSo == 0 || s[0] < melhorSo)
            melhorSo = s[0];
        if (melhorTela == 0 || s[1] < melhorTela)
            melhorTela = s[1];
        std::fflush(stdout);
    }
    std::printf("best of %d: lock alone %6.3f s, form on Xvfb %6.3f s, ratio %.2fx; load %s\n", rodadas, melhorSo,
                melhorTela, melhorTela / melhorSo, qPrintable(bench::Carga()));
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
