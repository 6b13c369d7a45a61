#pragma once
// The demo company's March 2025 from its generation to every target's file,
// on each engine (instantiated in demo_contabil_test.cpp for SQLite and
// demo_contabil_pgtest.cpp for PostgreSQL): each file carries every entry of
// the month once, its sides summing to the month's totals in CTB_EXP_MOV, and
// the check report lists the month's entries.
#include "../shell/sessao_fixture.h"

#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_export/relatorios_movimento.h"
#include "accounting_layouts/layouts_contabeis.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "platform/ini.h"
#include "platform/relatorios/relatorio.h"
#include "platform/texto.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

#include "shell/progresso.h"
#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

class DemoContabil : public TesteSessao {
protected:
    void SetUp() override
    {
        TesteSessao::SetUp();
        if (IsSkipped())
            return;
        demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
        RegistraFormularioContabil();
        RegistraLayoutsContabeis();
    }
    void TearDown() override
    {
        form.reset();
        TesteSessao::TearDown();
    }

    // The demo month generated through the form (the group of branches 1 to
    // 3, March 2025, every kind) and exported to every target of the
    // dispatch, each file's bytes by target; the files are removed.
    std::map<QString, QByteArray> arquivosDoMes();
    // The shared connection moved to `outro`, which gets the demo company,
    // as the program's start leaves a session.
    void sessaoEm(const BancoTeste& outro);

    std::unique_ptr<CTB_EXP_LANCTO_CONT> form;
};

inline std::map<QString, QByteArray> DemoContabil::arquivosDoMes()
{
    std::map<QString, QByteArray> arquivos;
    form = std::make_unique<CTB_EXP_LANCTO_CONT>();
    form->resize(1280, 800);
    form->Carrega();
    ListaItens& grupos = *form->LST_GRP_ECO;
    if (grupos.ListCount() == 0) {
        ADD_FAILURE() << "no economic group";
        return arquivos;
    }
    grupos.SetSelected(0, true);
    grupos.setCurrentRow(0);
    emit grupos.Click();
    form->MskDtInicial->SetText(u"01/03/2025"_s);
    form->MskFim->SetText(u"31/03/2025"_s);
    // A period an earlier export locked is generated again.
    EstadoDoCore().ConexaoBanco->Execute(u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s, nullptr, ado::adExecuteNoRecords);
    form->GerarRegistros();
    MarcaTodos(*form->LstMovimento, -1);
    form->TXT_EMPRESA->setText(u"123"_s);
    form->CHK_MSG->setChecked(true);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    for (const QString& id : IdentificadoresLayout()) {
        SCOPED_TRACE(id.toStdString());
        layouts.CboLayoutDestino->setCurrentText(id);
        EXPECT_EQ(layouts.CboLayoutDestino->currentText(), id);
        // Prosoft's five account columns take no full account with points.
        form->CHK_CNT_REDUZIDA->setChecked(id == u"Prosoft"_s);
        form->CmdRealizarPesquisa->click();
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6); // start, replace the file of an earlier run
        form->CMDEXPORTAR->click();
        const QString caminho = QDir::fromNativeSeparators(form->LBL_CAMINHO->text());
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no file " << caminho.toStdString();
            continue;
        }
        arquivos[id] = f.readAll();
        f.close();
        QFile::remove(caminho);
        EXPECT_FALSE(arquivos[id].isEmpty());
    }
    form->CHK_LAYOUT_SIMPL->setChecked(false);
    form.reset();
    return arquivos;
}

inline void DemoContabil::sessaoEm(const BancoTeste& outro)
{
    auto& c = EstadoDoCore();
    c.ConexaoBanco->Close();
    reiniciaEstado();
    c.ArquivoIni = caminhoIni();
    GravaPerfilPrivado(u"Banco de Dados"_s, u"Nome"_s, outro.tipoBanco(), c.ArquivoIni);
    c.TipoBanco = outro.tipoBanco();
    c.DelimitadorData = u"'"_s;
    c.DelimitadorHora = u"'"_s;
    c.FormatoDataSql = u"yyyy-mm-dd"_s;
    c.ConexaoBanco = outro.abre();
    c.EmpresaAtual = 1;
    c.FilialAtual = 1;
    c.UsuarioAtual = 1;
    demo::Preenche(*c.ConexaoBanco, 1);
}

namespace demo_contabil {

// Amounts in cents.
using Centavos = qint64;

Centavos Cents(QString texto)
{
    texto = texto.trimmed().remove(u'"');
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto.remove(0, 1);
    texto.replace(u',', u'.');
    const qsizetype ponto = texto.indexOf(u'.');
    const QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString fracao = ponto < 0 ? QString() : (texto.mid(ponto + 1) + u"00"_s).left(2);
    const Centavos v = inteiro.toLongLong() * 100 + fracao.toLongLong();
    return negativo ? -v : v;
}

// What a file says of each side: the sum of its amounts and how many records carry them.
struct Lados {
    Centavos debito = 0, credito = 0;
    int lancamentosDebito = 0, lancamentosCredito = 0;
    void Debito(Centavos v)
    {
        debito += v;
        ++lancamentosDebito;
    }
    void Credito(Centavos v)
    {
        credito += v;
        ++lancamentosCredito;
    }
    void Ambos(Centavos v)
    {
        Debito(v);
        Credito(v);
    }
};

QStringList LinhasArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // One byte a column, as the layouts count them.
    QStringList r;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty() && l != "\r")
            r << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
    return r;
}

// Comma-separated fields, a quoted one with its commas (ALTERDATA's "1234,50").
QStringList Campos(const QString& linha)
{
    QStringList r;
    QString campo;
    bool aspas = false;
    for (const QChar c : linha) {
        if (c == u'"')
            aspas = !aspas;
        else if (c == u',' && !aspas) {
            r << campo;
            campo.clear();
        } else
            campo += c;
    }
    return r << campo;
}

// The sides of a target's file.
Lados LeArquivo(const QString& layout, const QString& caminho)
{
    Lados l;
    const QStringList linhas = LinhasArquivo(caminho);
    for (const QString& linha : linhas) {
        if (layout == u"EBS"_s || layout == u"Brisanel"_s) {
            if (linha.startsWith(u'L'))
                l.Ambos(linha.mid(49, 15).toLongLong());
        } else if (layout == u"Mult"_s) {
            l.Ambos(Cents(Campos(linha).value(4)));
        } else if (layout == u"RADAR"_s) {
            const QStringList c = linha.split(u',');
            if (c.size() >= 8)   // a value line; the cost-centre lines repeat its amount
                l.Ambos(Cents(c[5]));
        } else if (layout == u"KADREL"_s || layout == u"Config"_s) {
            const QStringList c = linha.split(u'|');
            if (c.value(1) == u"L"_s)
                c.value(2) == u"D"_s ? l.Debito(Cents(c.value(6))) : l.Credito(Cents(c.value(6)));
        } else if (layout == u"MM"_s) {
            const Centavos v = Cents(linha.mid(38, 15));
            !linha.mid(10, 14).trimmed().isEmpty() ? l.Debito(v) : l.Credito(v);
        } else if (layout == u"FORTES"_s) {
            if (linha.startsWith(u"10050D0"_s))
                l.Debito(Cents(linha.mid(100, 15)));
            else if (linha.startsWith(u"10050C0"_s))
                l.Credito(Cents(linha.mid(100, 15)));
        } else if (layout == u"ALTERDATA"_s) {
            const QStringList c = Campos(linha);
            if (!c.value(1).isEmpty())
                l.Debito(Cents(c.value(4)));
            if (!c.value(2).isEmpty())
                l.Credito(Cents(c.value(4)));
        } else if (layout == u"Prosoft"_s) {
            if (linha.startsWith(u"LC1"_s))
                l.Ambos(Cents(linha.mid(116, 16)));
        }
    }
    return l;
}

// Per account, debits less credits.
using Saldos = std::map<std::string, Centavos>;

// How a target's file names its accounts, and whether it can carry the
// month's movement account by account.
struct ContasDestino {
    const char* layout;
    bool reduzidas;    // reduced accounts (as numbers), else the full ones
    const char* regra; // why the file cannot carry every account's balance; null when it can
};

const ContasDestino ContasDosDestinos[] = {
    {"EBS", true, nullptr},
    {"Mult", true, nullptr},
    {"RADAR", false, nullptr},
    {"Brisanel", true, nullptr},
    {"KADREL", false, nullptr},
    {"Config", false, nullptr},
    {"MM", true, nullptr},
    {"FORTES", false, nullptr},
    {"ALTERDATA", false, "a document apportioned over cost centres debits its shares' accounts"},
    {"Prosoft", true, nullptr},
};

const ContasDestino& ContasDe(const QString& layout)
{
    for (const ContasDestino& c : ContasDosDestinos)
        if (layout == QLatin1String(c.layout))
            return c;
    static const ContasDestino nenhum{"", false, "unknown target"};
    return nenhum;
}

QString Reduzida(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QString() : QString::number(t.toLongLong());
}

// The balance of each account as a target's file writes it; `semConta`
// counts the records that leave a side's account blank.
Saldos SaldosArquivo(const QString& layout, const QString& caminho, int& semConta)
{
    Saldos s;
    const auto lado = [&](const QString& conta, Centavos v) {
        if (conta.trimmed().isEmpty())
            ++semConta;
        s[conta.trimmed().toStdString()] += v;
    };
    // A record of both accounts: its amount debits the one and credits the other.
    const auto ambos = [&](const QString& debito, const QString& credito, Centavos v) {
        lado(debito, v);
        lado(credito, -v);
    };
    for (const QString& linha : LinhasArquivo(caminho)) {
        if (layout == u"EBS"_s || layout == u"Brisanel"_s) {
            if (linha.startsWith(u'L'))
                ambos(Reduzida(linha.mid(9, 6)), Reduzida(linha.mid(15, 6)), linha.mid(49, 15).toLongLong());
        } else if (layout == u"Mult"_s) {
            const QStringList c = Campos(linha);
            ambos(Reduzida(c.value(2)), Reduzida(c.value(3)), Cents(c.value(4)));
        } else if (layout == u"RADAR"_s) {
            const QStringList c = linha.split(u',');
            if (c.size() >= 8)
                ambos(c[3], c[4], Cents(c[5]));
        } else if (layout == u"KADREL"_s || layout == u"Config"_s) {
            const QStringList c = linha.split(u'|');
            if (c.value(1) == u"L"_s)
                lado(c.value(5), (c.value(2) == u"D"_s ? 1 : -1) * Cents(c.value(6)));
        } else if (layout == u"MM"_s) {
            const Centavos v = Cents(linha.mid(38, 15));
            const QString debito = linha.mid(10, 14);
            debito.trimmed().isEmpty() ? lado(Reduzida(linha.mid(24, 6)), -v) : lado(Reduzida(debito.left(6)), v);
        } else if (layout == u"FORTES"_s) {
            if (linha.startsWith(u"10050D0"_s) || linha.startsWith(u"10050C0"_s))
                lado(linha.mid(16, 15), (linha[5] == u'D' ? 1 : -1) * Cents(linha.mid(100, 15)));
        } else if (layout == u"ALTERDATA"_s) {
            const QStringList c = Campos(linha);
            if (!c.value(1).isEmpty())
                lado(c.value(1), Cents(c.value(4)));
            if (!c.value(2).isEmpty())
                lado(c.value(2), -Cents(c.value(4)));
        } else if (layout == u"Prosoft"_s) {
            if (linha.startsWith(u"LC1"_s)) {
                const Centavos v = Cents(linha.mid(116, 16));
                lado(Reduzida(linha.mid(68, 5)), v);
                lado(Reduzida(linha.mid(92, 5)), -v);
            }
        }
    }
    return s;
}

// A row of the month in CTB_EXP_MOV.
struct LinhaMes {
    qint64 lanc = 0;
    QString transa, tipo, origem, documento, historico;
    int movimento = 0, filial = 0;
    Centavos valor = 0;
    QString reduzida, completa; // the account of the row's side
};

// Whether a target's file carries a row of the month: Prosoft's passes leave
// out the receipts (kind 18) of types other than X and T.
bool Exporta(const QString& layout, const LinhaMes& l)
{
    return layout != u"Prosoft"_s || l.movimento != 18 || l.tipo == u"X"_s || l.tipo == u"T"_s;
}

Saldos SaldosMes(const QString& layout, const QList<LinhaMes>& mes, bool reduzidas)
{
    Saldos s;
    for (const LinhaMes& l : mes)
        if (Exporta(layout, l))
            s[(reduzidas ? l.reduzida : l.completa).toStdString()] += (l.transa == u"D"_s ? 1 : -1) * l.valor;
    return s;
}

// The entry lines of the printed check report: the amount under the "Valor"
// heading of every line that carries a date and is no cost-centre line.
QList<Centavos> LancamentosImpressos(const QList<relatorios::Pagina>& paginas)
{
    static const QRegularExpression data(u"^\\d\\d/\\d\\d/\\d\\d$"_s);
    QList<Centavos> r;
    for (const relatorios::Pagina& p : paginas) {
        double valorX = -1;
        std::map<double, QList<const relatorios::Elemento*>> porLinha;
        const QList<relatorios::Elemento> daPagina = p.Elementos();
        for (const relatorios::Elemento& e : daPagina) {
            if (e.tipo != relatorios::Elemento::Texto)
                continue;
            if (e.texto == u"Valor"_s)
                valorX = e.area.left();
            porLinha[e.area.top()] << &e;
        }
        for (const auto& [y, elementos] : porLinha) {
            bool temData = false, centro = false;
            const relatorios::Elemento* valor = nullptr;
            for (const relatorios::Elemento* e : elementos) {
                temData = temData || data.match(e->texto).hasMatch();
                centro = centro || e->texto.startsWith(u"Centro custo"_s);
                if (std::abs(e->area.left() - valorX) < 1)
                    valor = e;
            }
            if (temData && !centro && valor && valor->texto != u"Valor"_s)
                r << Cents(QString(valor->texto).remove(u'.'));
        }
    }
    return r;
}

} // namespace demo_contabil

TEST_P(DemoContabil, EveryTargetCarriesEachEntryOnce)
{
    using namespace demo_contabil;
    form = std::make_unique<CTB_EXP_LANCTO_CONT>();
    form->resize(1280, 800);
    form->Carrega();
    ListaItens& grupos = *form->LST_GRP_ECO;
    ASSERT_GT(grupos.ListCount(), 0);
    grupos.SetSelected(0, true);
    grupos.setCurrentRow(0);
    emit grupos.Click();
    ASSERT_EQ(form->LST_FILIAL->SelCount(), 3);
    form->MskDtInicial->SetText(u"01/03/2025"_s);
    form->MskFim->SetText(u"31/03/2025"_s);
    form->GerarRegistros();
    ASSERT_GT(form->LstMovimento->ListCount(), 0);

    // The month as the generation left it.
    QList<LinhaMes> mes;
    {
        ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
            u"SELECT CD_LANC, TP_TRANSA, TIPO_LANCTO, ORIG_CONTA, NR_DOC, HIST, CD_MOVIMENTO, CD_FILIAL, VLR_LANC,"
            " CASE WHEN TP_TRANSA = 'D' THEN CD_CNT_RED_DEBITO ELSE CD_CNT_RED END,"
            " CASE WHEN TP_TRANSA = 'D' THEN CD_CNT_DEBITO ELSE CD_CNT END FROM CTB_EXP_MOV WHERE CD_EMP = 1 AND CD_FILIAL_EXPORT IN (1,2,3)"
            " AND DT_MOV BETWEEN '2025-03-01' AND '2025-03-31 23:59:59'"_s);
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto t = [&](int c) {
                const QVariant v = rs.Fields(c).Value();
                return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v);
            };
            mes.append({rs.Fields(0).Value().toLongLong(), t(1), t(2), t(3), t(4), t(5), rs.Fields(6).Value().toInt(),
                        rs.Fields(7).Value().toInt(), std::llround(ParaDouble(rs.Fields(8).Value()) * 100),
                        Reduzida(t(9)), t(10)});
        }
    }
    ASSERT_GT(mes.size(), 500);
    Centavos debitos = 0, creditos = 0;
    int linhasDebito = 0, linhasCredito = 0;
    std::map<qint64, std::pair<Centavos, Centavos>> lancamentos;   // code: debit and credit rows' sums
    for (const LinhaMes& l : mes) {
        ASSERT_GT(l.valor, 0);
        ASSERT_NE(l.tipo, u"N"_s);
        if (l.transa == u"C"_s) {
            creditos += l.valor;
            ++linhasCredito;
            lancamentos[l.lanc].second += l.valor;
        } else {
            debitos += l.valor;
            ++linhasDebito;
            lancamentos[l.lanc].first += l.valor;
        }
    }
    // Each entry: a debit and a credit of one amount; the month balances.
    Centavos totalLancamentos = 0;
    for (const auto& [codigo, lados] : lancamentos) {
        EXPECT_EQ(lados.first, lados.second) << "CD_LANC " << codigo;
        totalLancamentos += lados.first;
    }
    EXPECT_EQ(debitos, creditos);
    EXPECT_EQ(totalLancamentos, debitos);
    const int entradas = int(lancamentos.size());
    EXPECT_EQ(entradas, linhasDebito) << "one debit row per entry";
    EXPECT_GT(linhasCredito, entradas) << "payments less a discount: two credit rows";

    // Prosoft's records, by the rules of its three passes: pass 1 a record at
    // each debit row of every kind but 16 and 18; pass 2 at each kind-16 debit
    // row, the supplier's with the title's other expenses and interest less its
    // discount, and at each discount credit row; pass 3 at each kind-18 credit
    // row of the lines of types X and T.
    Centavos prosoft = 0;
    for (const LinhaMes& l : mes) {
        const bool debito = l.transa == u"D"_s;
        if (l.movimento == 16) {
            if (debito && l.origem == u"FORNECEDOR"_s) {
                ado::Recordset t = EstadoDoCore().ConexaoBanco->Execute(
                    u"SELECT VLR_DESP_OUTR, VLR_JUROS, VLR_DESC FROM V_PG_CRED WHERE CD_FILIAL = "_s
                    + QString::number(l.filial) + u" AND NR_TIT = '"_s + l.documento + u"' ORDER BY CD_PG_CRED, PARC"_s);
                Centavos ajuste = 0;
                if (!t.Eof())
                    for (int c : {0, 1, 2})
                        ajuste += (c == 2 ? -1 : 1) * std::llround(ParaDouble(t.Fields(c).Value()) * 100);
                prosoft += l.valor + ajuste;
            } else if (debito || l.historico.startsWith(u"DESCONTOS OBTIDOS"_s)) {
                prosoft += l.valor;
            }
        } else if (l.movimento == 18) {
            if (l.transa == u"C"_s && (l.tipo == u"X"_s || l.tipo == u"T"_s))
                prosoft += l.valor;
        } else if (debito) {
            prosoft += l.valor;
        }
    }

    MarcaTodos(*form->LstMovimento, -1);
    form->TXT_EMPRESA->setText(u"123"_s);
    form->CHK_MSG->setChecked(true);
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    for (const QString& layout : {u"EBS"_s, u"Mult"_s, u"RADAR"_s, u"Brisanel"_s, u"KADREL"_s, u"Config"_s, u"MM"_s,
                                  u"FORTES"_s, u"ALTERDATA"_s, u"Prosoft"_s}) {
        SCOPED_TRACE(layout.toStdString());
        layouts.CboLayoutDestino->setCurrentText(layout);
        ASSERT_EQ(layouts.CboLayoutDestino->currentText(), layout);
        // Prosoft's full accounts do not fit its five columns: reduced mode.
        form->CHK_CNT_REDUZIDA->setChecked(layout == u"Prosoft"_s);
        form->CmdRealizarPesquisa->click();
        ASSERT_GT(form->RsMovimentos.RecordCount(), 0);
        EXPECT_EQ(form->RsMovimentos.RecordCount(), mes.size());
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6);   // start, replace the file of an earlier target
        form->CMDEXPORTAR->click();
        const QString arquivo = QDir::fromNativeSeparators(form->LBL_CAMINHO->text());
        ASSERT_TRUE(QFileInfo(arquivo).isFile()) << arquivo.toStdString();
        const Lados lados = LeArquivo(layout, arquivo);
        // KADREL_ARQUIVOS=<folder> keeps a copy of each file there, to be looked at.
        if (const QString copia = qEnvironmentVariable("KADREL_ARQUIVOS"); !copia.isEmpty()) {
            QFile::remove(copia + u'/' + layout + u".txt"_s);
            QFile::copy(arquivo, copia + u'/' + layout + u".txt"_s);
        }
        // Account by account, the file moves what the month's rows move.
        const ContasDestino& contas = ContasDe(layout);
        if (!contas.regra) {
            int semConta = 0;
            const Saldos arquivoSaldos = SaldosArquivo(layout, arquivo, semConta);
            EXPECT_EQ(semConta, 0) << "records without an account";
            Saldos mesSaldos = SaldosMes(layout, mes, contas.reduzidas);
            std::erase_if(mesSaldos, [](const auto& p) { return p.second == 0; });
            Saldos lidos = arquivoSaldos;
            std::erase_if(lidos, [](const auto& p) { return p.second == 0; });
            EXPECT_EQ(lidos, mesSaldos);
        }
        if (layout == u"Prosoft"_s) {
            EXPECT_EQ(lados.debito, prosoft);
        } else if (!LayoutsContabeis::LeGradeGeral(layout)) {
            // One record per entry, both accounts in it; an entry of several
            // credit rows (a payment less its discount) one per credit row.
            EXPECT_EQ(lados.debito, totalLancamentos);
            EXPECT_EQ(lados.lancamentosDebito, linhasCredito);
        } else {
            // One record per row and side; ALTERDATA's apportioned debits in their shares.
            EXPECT_EQ(lados.debito, debitos);
            EXPECT_EQ(lados.credito, creditos);
            EXPECT_EQ(lados.lancamentosCredito, linhasCredito);
            if (layout != u"ALTERDATA"_s) {
                EXPECT_EQ(lados.lancamentosDebito, linhasDebito);
            }
        }
    }

    // The form's own files on reduced accounts: Morvane ("L;value;debit;credit;history"
    // lines, one side each or both) and the simplified layout ("date;debit;credit;value;...").
    for (const bool simplificado : {false, true}) {
        SCOPED_TRACE(simplificado ? "simplified" : "Morvane");
        layouts.CboLayoutDestino->setCurrentText(u"Morvane"_s);
        form->CHK_LAYOUT_SIMPL->setChecked(simplificado);
        form->CmdRealizarPesquisa->click();
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6);
        form->CMDEXPORTAR->click();
        const QString arquivo = QDir::fromNativeSeparators(form->LBL_CAMINHO->text());
        ASSERT_TRUE(QFileInfo(arquivo).isFile()) << arquivo.toStdString();
        const QString nome = simplificado ? u"/Simplificado.txt"_s : u"/Morvane.txt"_s;
        if (const QString copia = qEnvironmentVariable("KADREL_ARQUIVOS"); !copia.isEmpty()) {
            QFile::remove(copia + nome);
            QFile::copy(arquivo, copia + nome);
        }
        Saldos lidos;
        int semConta = 0;
        for (const QString& linha : LinhasArquivo(arquivo)) {
            QStringList c = linha.split(u';');
            if (simplificado)
                c = {u"L"_s, c.value(3), c.value(1), c.value(2)};
            if (c.value(0) != u"L"_s)
                continue;
            const Centavos v = Cents(c.value(1));
            if (!c.value(2).isEmpty())
                lidos[Reduzida(c.value(2)).toStdString()] += v;
            if (!c.value(3).isEmpty())
                lidos[Reduzida(c.value(3)).toStdString()] -= v;
            if (c.value(2).isEmpty() && c.value(3).isEmpty())
                ++semConta;
        }
        EXPECT_EQ(semConta, 0);
        Saldos mesSaldos = SaldosMes(u"Morvane"_s, mes, true);
        std::erase_if(mesSaldos, [](const auto& p) { return p.second == 0; });
        std::erase_if(lidos, [](const auto& p) { return p.second == 0; });
        EXPECT_EQ(lidos, mesSaldos);
    }
    form->CHK_LAYOUT_SIMPL->setChecked(false);

    // Full mode: the demo's full accounts do not fit Prosoft's five columns, so
    // the export ends before the file is written, naming the account.
    {
        layouts.CboLayoutDestino->setCurrentText(u"Prosoft"_s);
        form->CHK_CNT_REDUZIDA->setChecked(false);
        form->CmdRealizarPesquisa->click();
        const QString arquivo = QDir::fromNativeSeparators(form->LBL_CAMINHO->text());
        ASSERT_TRUE(QFile::remove(arquivo)) << arquivo.toStdString();
        const QDir pasta = QFileInfo(arquivo).dir();
        const QStringList antes = pasta.entryList(QDir::Files | QDir::Hidden);
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6);
        form->CMDEXPORTAR->click();
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        ASSERT_FALSE(dialogos.Caixas().isEmpty());
        const QString texto = dialogos.Caixas().last().texto;
        EXPECT_TRUE(texto.contains(u"3.1.01.001"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"Conta Reduzida"_s)) << texto.toStdString();
        for (const auto& caixa : dialogos.Caixas())
            EXPECT_FALSE(caixa.texto.contains(u"sucesso"_s)) << caixa.texto.toStdString();
        EXPECT_EQ(pasta.entryList(QDir::Files | QDir::Hidden), antes) << "no file, not even a work file";
    }

    // The check report of the form's own search lists the month's entries.
    layouts.CboLayoutDestino->setCurrentText(u"Morvane"_s);
    form->CmdRealizarPesquisa->click();
    QList<relatorios::Pagina> paginas;
    dialogos.Limpa();
    dialogos.AoMostrarModal([&](const QString&) {
        relatorios::Relatorio& r = EST100();
        r.ExecutaAteOFim();
        paginas = r.Paginas();
    });
    form->CMD_IMPRIMIR->click();
    form->optImprimir[0]->setChecked(true);
    form->cmdImprimir->click();
    dialogos.AoMostrarModal({});
    const QList<Centavos> impressos = LancamentosImpressos(paginas);
    EXPECT_EQ(impressos.size(), entradas);
    Centavos soma = 0;
    for (Centavos v : impressos)
        soma += v;
    EXPECT_EQ(soma, totalLancamentos);
}

namespace demo_contabil {

// Where two files first differ, for the failure's message.
std::string PrimeiraDiferenca(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return "line " + std::to_string(i + 1) + ":\n  " + la.value(i).toStdString() + "\n  "
                + lb.value(i).toStdString();
    return "same lines";
}

void ConfereIguais(const std::map<QString, QByteArray>& esperados, const std::map<QString, QByteArray>& lidos,
                   const char* caso)
{
    SCOPED_TRACE(caso);
    ASSERT_EQ(lidos.size(), esperados.size());
    for (const auto& [id, bytes] : esperados) {
        const auto it = lidos.find(id);
        ASSERT_NE(it, lidos.end()) << id.toStdString();
        EXPECT_TRUE(it->second == bytes) << id.toStdString() << ": " << PrimeiraDiferenca(bytes, it->second);
    }
}

} // namespace demo_contabil

// One month gives the same bytes to every target whatever the run: a second
// generation of the month writes every file again byte for byte, and on
// PostgreSQL the same month generated on SQLite writes the same files.
TEST_P(DemoContabil, EveryTargetWritesTheSameBytesOnEveryRunAndEngine)
{
    using namespace demo_contabil;
    const std::map<QString, QByteArray> primeira = arquivosDoMes();
    ASSERT_EQ(primeira.size(), size_t(IdentificadoresLayout().size()));
    ConfereIguais(primeira, arquivosDoMes(), "second generation");
    if (GetParam() != MotorTeste::PostgreSQL)
        return;
    const BancoTeste sqlite(MotorTeste::SQLite);
    sessaoEm(sqlite);
    ConfereIguais(primeira, arquivosDoMes(), "generated on SQLite");
    EstadoDoCore().ConexaoBanco->Close(); // before its file goes
}

// Every export of the generated month moves the form's bar while it writes
// and brings it to its end before setting it back to 0.
TEST_P(DemoContabil, EveryExportMovesItsBarToItsEnd)
{
    form = std::make_unique<CTB_EXP_LANCTO_CONT>();
    form->resize(1280, 800);
    form->Carrega();
    form->LST_GRP_ECO->SetSelected(0, true);
    form->LST_GRP_ECO->setCurrentRow(0);
    emit form->LST_GRP_ECO->Click();
    form->MskDtInicial->SetText(u"01/03/2025"_s);
    form->MskFim->SetText(u"31/03/2025"_s);
    form->CMD_GERAR->click();
    ASSERT_GT(form->LstMovimento->ListCount(), 0);
    MarcaTodos(*form->LstMovimento, -1);
    form->TXT_EMPRESA->setText(u"123"_s);
    form->CHK_MSG->setChecked(true);

    QProgressBar& barra = *form->ProgressBar1;
    QList<std::pair<int, int>> valores; // value, maximum
    // Every reading of the display's pace a tick of its own: the bar shows
    // each step the run reports, whatever this machine's speed.
    qint64 leituras = 0;
    progresso::DefineRelogio([&leituras] { return leituras++ * progresso::Intervalo; });
    const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
    QObject::connect(&barra, &QProgressBar::valueChanged, form.get(), [&](int v) {
        valores.append({v, barra.maximum()});
    });
    auto& layouts = static_cast<LayoutsContabeis&>(*form->Layouts);
    const struct {
        const char* destino;
        bool simplificado;
    } casos[] = {{"Morvane", false}, {"Morvane", true},   {"EBS", false},       {"Mult", false},
                 {"RADAR", false},   {"Brisanel", false}, {"KADREL", false},    {"Config", false},
                 {"MM", false},      {"FORTES", false},   {"ALTERDATA", false}, {"Prosoft", false}};
    for (const auto& c : casos) {
        const QString destino = QString::fromLatin1(c.destino);
        SCOPED_TRACE(c.simplificado ? "simplified" : c.destino);
        layouts.CboLayoutDestino->setCurrentText(destino);
        ASSERT_EQ(layouts.CboLayoutDestino->currentText(), destino);
        form->CHK_CNT_REDUZIDA->setChecked(destino == u"Prosoft"_s || destino == u"Morvane"_s);
        form->CHK_LAYOUT_SIMPL->setChecked(c.simplificado);
        form->CmdRealizarPesquisa->click();
        dialogos.Limpa();
        for (int i = 0; i < 8; ++i)
            dialogos.Responde(6);
        valores.clear();
        form->CMDEXPORTAR->click();
        ASSERT_TRUE(QFileInfo(QDir::fromNativeSeparators(form->LBL_CAMINHO->text())).isFile());
        QSet<int> passos;
        bool fim = false;
        for (const auto& [v, maximo] : valores) {
            if (v > 0 && v < maximo)
                passos.insert(v);
            fim = fim || (maximo > 0 && v == maximo);
        }
        EXPECT_GE(passos.size(), 5) << "steps between its start and its end";
        EXPECT_TRUE(fim) << "the bar reaches its end";
        EXPECT_EQ(barra.value(), 0) << "and is set back at the end of the run";
    }
    form->CHK_LAYOUT_SIMPL->setChecked(false);
}

} // namespace kadrel::teste
using kadrel::teste::DemoContabil;
