// The movement report (EST100) of the demo company's month in its preview, at
// a scale of the demo (`kadrel-demo --escala N`), on SQLite: the month
// generated, the form's search made, then the report previewed twice as the
// print command shows it, exported to a workbook with "Exportar" and closed as
// the window's X closes it. For each preview: the time until every page is
// made, the process's memory at its peak while the preview shows the pages (the
// last one drawn too), and what the process holds again once the window has
// closed; for each export its time and its peak.
// Usage: bench_relatorio_movimento [escala] (default 300)
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/movimento_contabil.h"
#include "accounting_export/relatorios_movimento.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "memoria.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/relatorios/relatorio.h"
#include "platform/relatorios/visor_relatorio.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/glb_relaprev.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace kadrel;
using bench::MemoriaKb;

namespace {

struct Previa {
    double ms = 0; // until the last page was made
    long paginas = 0, pico = 0, aberta = 0, fechada = 0;
    long picoAoAbrir = 0, aoAbrir = 0; // the report's rows made, its first page shown
    double msExportacao = 0;
    long picoExportacao = 0, bytesExportados = 0;
};

// The scripted answers, but the preview runs its own loop as the program's
// does, so that it is closed by its window's close as the user closes it.
class DialogosDaBancada : public DialogosRoteirizados {
public:
    std::function<void()> aoAbrirPrevia;

protected:
    QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                         const QVariant& padrao) override
    {
        if (nomeForm != u"GLB_RELAPREV"_s || !aoAbrirPrevia)
            return DialogosRoteirizados::mostraModal(nomeForm, mostra, padrao);
        QTimer::singleShot(0, aoAbrirPrevia);
        return mostra();
    }
};

Previa Mostra(CTB_EXP_LANCTO_CONT& form, DialogosDaBancada& dialogos, const QString& planilha)
{
    Previa r;
    QElapsedTimer t;
    dialogos.aoAbrirPrevia = [&] {
        relatorios::Relatorio& rel = EST100();
        r.picoAoAbrir = MemoriaKb("VmHWM:");
        r.aoAbrir = MemoriaKb("VmRSS:");
        while (rel.Executando())
            QApplication::processEvents();
        r.ms = t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        GLB_RELAPREV* janela = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<GLB_RELAPREV*>(w); j && j->isVisible())
                janela = j;
        if (!janela)
            return;
        // The first page and the last one drawn, as the user pages to the totals.
        janela->showNormal();
        janela->resize(1280, 800);
        janela->grab();
        janela->Arv()->MostraPagina(int(rel.Paginas().size()));
        janela->grab();
        r.paginas = janela->Arv()->PaginaAtual();
        r.pico = MemoriaKb("VmHWM:");
        r.aberta = MemoriaKb("VmRSS:");
        // "Exportar" into a new file, the success message answered.
        QFile::remove(planilha);
        bench::ZeraPico();
        dialogos.RespondeModal(u"Cdlg"_s, planilha);
        QElapsedTimer te;
        te.start();
        janela->Arv()->Clica(1);
        r.msExportacao = te.nsecsElapsed() / 1e6;
        r.picoExportacao = MemoriaKb("VmHWM:");
        r.bytesExportados = QFileInfo(planilha).size();
        janela->close(); // what the window's X does
    };
    form.Imprimir();
    form.optImprimir[0]->setChecked(true);
    bench::ZeraPico();
    t.start();
    form.cmdImprimir->click();
    dialogos.aoAbrirPrevia = {};
    QApplication::processEvents();
    r.fechada = MemoriaKb("VmRSS:");
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    InstalaTelasQt();
    const int escala = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(u"win"_s).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(u"home"_s).toUtf8());
    qputenv("KADREL_DRIVE_C", pasta.filePath(u"c"_s).toUtf8());
    QDir().mkpath(pasta.filePath(u"win"_s));
    QDir().mkpath(pasta.filePath(u"c"_s));
    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta.filePath(u"win/VOPA2.INI"_s);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, e.ArquivoIni);
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, u"SQLITE"_s, e.ArquivoIni);
    RegistraMovimentoContabil();
    DialogosDaBancada dialogos;

    const QString banco = pasta.filePath(u"bench.db"_s);
    esquema::CriaBancoSQLite(banco, demo::Esquema());
    e.TipoBanco = u"SQLITE"_s;
    e.DelimitadorData = e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    e.StringConexao = u"Provider=SQLite;Data Source="_s + banco;
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    e.ConexaoBanco->CursorLocation = ado::adUseClient;
    e.ConexaoBanco->Open(e.StringConexao);
    e.EmpresaAtual = e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    demo::Preenche(*e.ConexaoBanco, escala);
    QStringList filiais;
    for (ado::Recordset f = e.ConexaoBanco->Execute(u"SELECT CD_FILIAL FROM PRC_FILIAL WHERE CD_EMP = 1"_s); !f.Eof();
         f.MoveNext())
        filiais << f.Fields(0).Value().toString();
    QVariantList argumentos{1, filiais.join(u','), QDate(2025, 3, 1), QDate(2025, 3, 31)};
    GeraMovimentoContabil(*e.ConexaoBanco, argumentos);
    e.ConexaoBanco->Execute(u"ANALYZE"_s, nullptr, ado::adExecuteNoRecords);

    CTB_EXP_LANCTO_CONT form;
    form.resize(1400, 900);
    form.show();
    form.Carrega();
    form.LST_GRP_ECO->SetSelected(0, true);
    form.LST_GRP_ECO->setCurrentRow(0);
    emit form.LST_GRP_ECO->Click();
    form.MskDtInicial->SetText(u"01/03/2025"_s);
    form.MskFim->SetText(u"31/03/2025"_s);
    form.ChkTodosMovimentos->setChecked(true);
    form.PesquisarMovimentos();
    malloc_trim(0);
    bench::ZeraPico();
    const long antes = MemoriaKb("VmRSS:");
    std::printf("Movement report (EST100) of the demo's month at scale %d: %ld lines searched\n", escala,
                form.RsMovimentos.RecordCount());
    std::printf("%-34s %8ld kB\n", "process after the search", antes);
    for (int i = 1; i <= 2; ++i) {
        const Previa p = Mostra(form, dialogos, pasta.filePath(u"c/Movimento.xlsx"_s));
        std::printf("preview %d: %ld pages in %.0f ms; peak %ld kB (+%ld kB), open %ld kB, closed %ld kB (+%ld kB)\n",
                    i, p.paginas, p.ms, p.pico, p.pico - antes, p.aberta, p.fechada, p.fechada - antes);
        std::printf("  its first page shown: %ld kB (+%ld kB), peak so far %ld kB (+%ld kB)\n", p.aoAbrir,
                    p.aoAbrir - antes, p.picoAoAbrir, p.picoAoAbrir - antes);
        std::printf("export: %ld pages in %.0f ms; peak %ld kB (+%ld kB), closed %ld kB (+%ld kB); %ld bytes\n",
                    p.paginas, p.msExportacao, p.picoExportacao, p.picoExportacao - antes, p.fechada,
                    p.fechada - antes, p.bytesExportados);
    }
    e.ConexaoBanco->Close();
    return 0;
}
