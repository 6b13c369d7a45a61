// Every target's file ("Exportar" after its search) from the demo company's
// month, generated at the scale that gives about `lines` movement lines (the
// demo at scale 300: 156,662), against the engine's own client reading that
// target's search rows in the same run: the sqlite3 C API on the program's own
// connection (the general search's rows live in its temporary table), or psql
// (over a copy of that table its own session can see).
// The user's path: the database as kadrel-demo makes it, the month generated
// with the form's "Gerar" (CMD_GERAR), then each target searched and exported
// from the same form; no statistics step of its own. Beyond the program it only
// times, reads the rows with the client and answers every question "Sim".
// Each target in the chooser's order, its search made as the form makes it
// (reduced accounts for Prosoft, whose full accounts do not fit), then its
// export timed once; one line per target:
//   export <target> <ms> ms <ratio>x
// EBS and Brisanel add whether every record has its layout's width, or the
// file was refused with one message and none left (a failure exits with 1).
// Usage: bench_exportacoes [lines [SQLITE|POSTGRESQL [target [rounds]]]]
// (default 156662 SQLITE, every target, one round). KADREL_BANCO=<file> (SQLite)
// keeps the filled and generated database there after "Gerar", and a later run
// starts from a copy of that file, without filling or generating again. With rounds, each target's
// client read and export take turns that many times; the line gives the
// median export and the median of each round's ratio, then every round (a target
// whose export lets the search's rows go takes one round).
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/movimento_contabil.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/esquema.h"
#include "platform/ini.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "banco_pg.h"
#include "sessao.h"
#include "psql.h"
#include "sqlite_leitura.h"
#include "shell/controles.h"
#include "shell/telas_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QLabel>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace kadrel;

namespace {

double Mede(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The process's processor time in ms: on SQLite the client reads in this
// process too, so the two compare by the work done, steadier under load.
double Processador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The client's read of the rows of `sql` (the best of two).
double Cliente(const QString& tipo, const QString& sql)
{
    auto& c = *EstadoDoCore().ConexaoBanco;
    double melhor = 1e18;
    if (tipo == u"SQLITE"_s) {
        sqlite3* db = *static_cast<sqlite3* const*>(c.banco().driver()->handle().data());
        long valores = 0;
        for (int i = 0; i < 2; ++i)
            melhor = std::min(melhor, SqliteLendo(db, {sql}, valores));
        return melhor;
    }
    // psql's own session cannot see the temporary table: it reads a copy.
    const QString mov = dialeto::NomeTabelaTemporaria(tipo, u"#MOV"_s);
    QString texto = sql;
    const bool temporaria =
        QRegularExpression(u"\\b"_s + mov + u"\\b"_s, QRegularExpression::CaseInsensitiveOption).match(sql).hasMatch();
    if (temporaria) {
        c.Execute(u"DROP TABLE IF EXISTS MOV_BENCH"_s);
        c.Execute(u"CREATE TABLE MOV_BENCH AS SELECT * FROM pg_temp."_s + mov);
        texto.replace(QRegularExpression(u"\\b"_s + mov + u"\\b"_s, QRegularExpression::CaseInsensitiveOption),
                      u"MOV_BENCH"_s);
    }
    for (int i = 0; i < 2; ++i)
        melhor = std::min(melhor, PsqlLendo(texto));
    if (temporaria)
        c.Execute(u"DROP TABLE MOV_BENCH"_s);
    return melhor;
}

// The fixed-column files: every record of its layout's width (EBS and
// Brisanel of one branch: the entry records 199, the others 100; Brisanel of
// several branches: 150), or the refusal of a value wider than its field: one
// message, no error dialog, no file left in the folder. "" when it holds.
QString ConfereLarguras(const QString& pasta, const QString& arquivo, const bench::CaixasSim& caixas, long& registros)
{
    registros = 0;
    const QStringList recusas = caixas.todas.filter(u" não cabe nas "_s);
    if (!recusas.isEmpty()) {
        if (recusas.size() != 1 || caixas.modais != 0)
            return u"%1 refusals, %2 error dialogs"_s.arg(recusas.size()).arg(caixas.modais);
        if (!caixas.ultima.contains(u" não cabe nas "_s))
            return u"a message after the refusal: "_s + caixas.ultima;
        const QStringList restos = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
        return restos.isEmpty() ? QString() : u"files left: "_s + restos.join(u", "_s);
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return u"no file and no refusal"_s;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    const bool varias = !linhas.isEmpty() && linhas[0].size() == 151;
    long erradas = 0;
    QString primeira;
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        const QByteArray& l = linhas[i];
        const qsizetype largura = varias ? 150 : l.startsWith('L') ? 199 : 100;
        ++registros;
        if (!l.endsWith('\r') || l.size() - 1 != largura) {
            if (erradas++ == 0)
                primeira = u"record %1 is %2 characters, not %3"_s.arg(i + 1).arg(l.size() - 1).arg(largura);
        }
    }
    if (!linhas.isEmpty() && !linhas.last().isEmpty())
        return u"a last line without its end"_s;
    return erradas == 0 ? QString()
                        : u"%1 of %2 records of another width (%3)"_s.arg(erradas).arg(registros).arg(primeira);
}

} // namespace

int main(int argc, char** argv)
{
    // Another platform only when asked (xcb on a display server: the form as the user sees it).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    InstalaTelasQt();
    const int linhas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 156662;
    const QString tipo = argc > 2 ? QString::fromLocal8Bit(argv[2]).toUpper() : u"SQLITE"_s;
    const int escala = std::max(1, int(std::lround(linhas * 300.0 / 156662)));
    bench::CaixasSim caixas;
    InstalaDialogos(&caixas);
    RegistraMovimentoContabil();
    RegistraLayoutsContabeis();

    QTemporaryDir pasta;
    qputenv("KADREL_WINDIR", pasta.filePath(u"win"_s).toUtf8());
    qputenv("KADREL_HOME", pasta.filePath(u"home"_s).toUtf8());
    qputenv("KADREL_DRIVE_C", pasta.filePath(u"c"_s).toUtf8());
    QDir().mkpath(pasta.filePath(u"win"_s));
    auto& e = EstadoDoCore();
    e.ArquivoIni = pasta.filePath(u"win/VOPA2.INI"_s);
    GravaPerfilPrivado(u"Outros Parametros"_s, u"Gerar Log Consulta"_s, u"0"_s, e.ArquivoIni);
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, tipo, e.ArquivoIni);
    e.EmpresaAtual = e.FilialAtual = 1;
    e.UsuarioAtual = 1;
    e.DelimitadorData = e.DelimitadorHora = u"'"_s;
    e.FormatoDataSql = u"yyyy-mm-dd"_s;
    e.TipoBanco = tipo;
    e.ConexaoBanco = std::make_shared<ado::Conexao>();
    e.ConexaoBanco->CursorLocation = ado::adUseClient;
    const QString guardado = tipo == u"SQLITE"_s ? qEnvironmentVariable("KADREL_BANCO") : QString();
    const bool reusa = !guardado.isEmpty() && QFileInfo::exists(guardado);
    if (tipo == u"POSTGRESQL"_s) {
        if (qEnvironmentVariable("KADREL_PG_DSN").isEmpty()) {
            std::printf("KADREL_PG_DSN is not set (source scripts/pg-server && pg_server_start)\n");
            return 1;
        }
        e.StringConexao = ConexaoPgTeste();
        e.ConexaoBanco->Open(e.StringConexao);
        RecriaBancoPg(*e.ConexaoBanco);
    } else {
        const QString banco = pasta.filePath(u"bench.db"_s);
        if (reusa)
            QFile::copy(guardado, banco);
        else
            esquema::CriaBancoSQLite(banco, demo::Esquema());
        e.StringConexao = u"Provider=SQLite;Data Source="_s + banco;
        e.ConexaoBanco->Open(e.StringConexao);
    }
    auto& c = *e.ConexaoBanco;
    if (reusa) {
        std::printf("The demo kept in %s (01/03/2025-31/03/2025 generated)\n", qPrintable(guardado));
    } else {
        std::printf("The demo at scale %d on %s: filling and generating 01/03/2025-31/03/2025...\n", escala,
                    qPrintable(tipo));
        demo::Preenche(c, escala);
    }

    CTB_EXP_LANCTO_CONT form;
    form.resize(1280, 800);
    form.show();
    form.Carrega();
    form.LST_GRP_ECO->SetSelected(0, true);
    form.LST_GRP_ECO->setCurrentRow(0);
    emit form.LST_GRP_ECO->Click();
    form.MskDtInicial->SetText(u"01/03/2025"_s);
    form.MskFim->SetText(u"31/03/2025"_s);
    if (!reusa) {
        const double geracao = Mede([&] { form.CMD_GERAR->click(); });
        std::printf("generation (Gerar) %.0f ms, %lld movement lines\n", geracao,
                    c.Execute(u"SELECT COUNT(*) FROM CTB_EXP_MOV"_s).Fields(0).Value().toLongLong());
        if (!guardado.isEmpty())
            c.Execute(u"VACUUM INTO "_s + dialeto::TextoSql(guardado), nullptr, ado::adExecuteNoRecords);
    }
    MarcaTodos(*form.LstMovimento, -1);
    form.TXT_EMPRESA->setText(u"123"_s);
    form.CHK_MSG->setChecked(true);
    auto& layouts = static_cast<LayoutsContabeis&>(*form.Layouts);
    // A target named on the command line after the engine runs alone ("" or "*": every one).
    QString so = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (so == u"*"_s)
        so.clear();
    const int rodadas = argc > 4 ? std::max(1, QString::fromLocal8Bit(argv[4]).toInt()) : 1;

    bool falhas = false;
    for (int i = 0; i < layouts.CboLayoutDestino->count(); ++i) {
        const QString alvo = layouts.CboLayoutDestino->itemText(i);
        if (!so.isEmpty() && alvo.compare(so, Qt::CaseInsensitive) != 0)
            continue;
        layouts.CboLayoutDestino->setCurrentIndex(i);
        form.CHK_CNT_REDUZIDA->setChecked(alvo == u"Prosoft"_s);
        const double pesquisa = Mede([&] { form.CmdRealizarPesquisa->click(); });
        const QString sql = e.UltimoSql;
        const long registros = form.RsMovimentos.RecordCount();
        // The client's read and the export take turns, round after round.
        std::vector<double> clientes, exportacoes, razoes, razoesProcessador;
        const QString exportacao = pasta.filePath(u"c/ExportacaoContabil"_s);
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            const double p0 = Processador();
            clientes.push_back(Cliente(tipo, sql));
            const double processadorCliente = (Processador() - p0) / 2; // the client reads twice
            caixas.ultima.clear();
            caixas.todas.clear();
            caixas.modais = 0;
            // Each target's file alone in the folder (several share one name).
            for (const QString& nome : QDir(exportacao).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(exportacao + u'/' + nome);
            const double p1 = Processador();
            exportacoes.push_back(Mede([&] { form.CMDEXPORTAR->click(); }));
            razoes.push_back(exportacoes.back() / clientes.back());
            razoesProcessador.push_back((Processador() - p1) / processadorCliente);
            // An export that lets the search's rows go (a refusal of EBS or Brisanel, a stored and
            // locked RADAR or EBS file) leaves nothing for another round: its first is its figure.
            if (!form.CMDEXPORTAR->isEnabled())
                break;
        }
        const double cliente = Mediana(clientes), ms = Mediana(exportacoes);
        const QString arquivo = QDir::fromNativeSeparators(form.LBL_CAMINHO->text());
        // KADREL_ARQUIVOS=<folder> keeps a copy of each file there, to be compared.
        if (const QString copia = qEnvironmentVariable("KADREL_ARQUIVOS"); !copia.isEmpty()) {
            QFile::remove(copia + u'/' + alvo + u".txt"_s);
            QFile::copy(arquivo, copia + u'/' + alvo + u".txt"_s);
        }
        std::printf("export %s %.0f ms %.2fx\n", qPrintable(alvo), ms, Mediana(razoes));
        if (rodadas > 1 && razoes.size() == 1)
            std::printf("    one round: the export let the search's rows go\n");
        if (razoes.size() > 1) {
            std::printf("    rounds (export / client ms, ratio):");
            for (size_t k = 0; k < razoes.size(); ++k)
                std::printf(" %.0f/%.0f %.2fx", exportacoes[k], clientes[k], razoes[k]);
            std::printf("\n");
            if (tipo == u"SQLITE"_s)
                std::printf("    processor time, export / client: median %.2fx\n", Mediana(razoesProcessador));
        }
        std::printf("    search %.0f ms, %ld rows; client %.0f ms; %s, %lld bytes; \"%s\"\n", pesquisa, registros,
                    cliente, qPrintable(QFileInfo(arquivo).isFile() ? QFileInfo(arquivo).fileName() : u"no file"_s),
                    QFileInfo(arquivo).isFile() ? QFileInfo(arquivo).size() : 0,
                    qPrintable(caixas.ultima.left(60).replace(u"\r\n"_s, u" "_s)));
        if (alvo == u"EBS"_s || alvo == u"Brisanel"_s) {
            long registrosArquivo = 0;
            const QString falha = ConfereLarguras(exportacao, arquivo, caixas, registrosArquivo);
            if (!falha.isEmpty()) {
                std::printf("    widths: FAILED: %s\n", qPrintable(falha));
                falhas = true;
            } else if (registrosArquivo > 0) {
                std::printf("    widths: all %ld records of their layout's width\n", registrosArquivo);
            } else {
                std::printf("    widths: refused, one message, no file: \"%s\"\n",
                            qPrintable(QString(caixas.ultima).replace(u"\r\n"_s, u" "_s)));
            }
        }
    }
    form.close();
    c.Close();
    InstalaDialogos(nullptr);
    return falhas ? 1 : 0;
}
