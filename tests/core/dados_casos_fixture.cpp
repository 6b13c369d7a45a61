// Data-layer cases that run alike on every engine (instantiated in
// dados_test.cpp for SQLite and in dados_pgtest.cpp for PostgreSQL).
#include "dados_motores.h"

#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/trata_erro.h"
#include "core/leituras_antecipadas.h"
#include "platform/esquema.h"
#include "platform/texto.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"
#include "platform/widgets/ponteiro.h"
#include "support/numero_do_erro.h"
#include "support/utf8.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QThread>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::DadosMotores;

namespace kadrel::teste {

void DadosMotores::SetUp()
{
    SessaoTeste::SetUp();
    if (IsSkipped())
        return;
    abreSessao();
    ligaLog();
    esquema::Aplica(*EstadoDoCore().ConexaoBanco,
                    QStringLiteral("CREATE TABLE T_DADOS (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(60), "
                                   "VALOR NUMERIC(15,2), SENHA VARCHAR(30))"));
}

void DadosMotores::TearDown()
{
    DefinePonteiroTela(ponteiros::Padrao);
    SessaoTeste::TearDown();
}

} // namespace kadrel::teste

namespace {

void insere(int id, const char* nm)
{
    EstadoDoCore().ConexaoBanco->Execute(
        QStringLiteral("INSERT INTO T_DADOS (ID, NM) VALUES (%1, %2)").arg(id).arg(nm ? u8(nm) : u8("NULL")),
        nullptr, ado::adExecuteNoRecords);
}

} // namespace

TEST_P(DadosMotores, InsereComoAsPartesPedem)
{
    auto& e = EstadoDoCore();
    struct Caso {
        QVariantList nomes, valores;
        int16_t mantemCaixa, semTempoLimite;
        const char* sql;
        const char* condicao;   // the row the insert must have made
        int tempoLimite;
    } casos[] = {
        {{u8("ID"), u8("NM"), u8("VALOR")}, {u8("1"), u8("'ab'"), u8("NULL")}, 0, 0,
         "INSERT INTO T_DADOS(ID,NM) VALUES (1,'AB')", "ID = 1 AND NM = 'AB' AND VALOR IS NULL", 500},
        {{u8("ID"), u8("NM"), u8("VALOR")}, {u8("2"), u8("'ab'"), u8("12.5")}, -1, -1,
         "Insert Into T_DADOS(ID,NM,VALOR) Values (2,'ab',12.5)", "ID = 2 AND NM = 'ab' AND VALOR = 12.5", 0},
        {{u8("ID"), u8("NM"), u8("SENHA")}, {u8("3"), u8("##"), u8("'Segredo'")}, -1, 0,
         "Insert Into T_DADOS(ID,SENHA) Values (3,'Segredo')", "ID = 3 AND NM IS NULL AND SENHA = 'Segredo'", 500},
    };
    QStringList registrados;
    for (const Caso& c : casos) {
        e.ConexaoBanco->CommandTimeout = 7;
        EXPECT_TRUE(InsereRegistro(u8("T_DADOS"), c.nomes, c.valores, c.mantemCaixa, c.semTempoLimite));
        EXPECT_EQ(e.UltimoSql, u8(c.sql));
        EXPECT_EQ(conta(u8("T_DADOS"), u8(c.condicao)), 1) << c.sql;
        EXPECT_EQ(e.ConexaoBanco->CommandTimeout, c.tempoLimite) << c.sql;
        registrados << OcultaSenhas(u8(c.sql));
    }
    // A ready text runs as it is, unlogged and with the time-out it finds.
    e.ConexaoBanco->CommandTimeout = 7;
    EXPECT_TRUE(InsereRegistro({}, {}, {}, 0, 0, u8("insert into T_DADOS (ID, NM) values (4, 'x')")));
    EXPECT_EQ(conta(u8("T_DADOS"), u8("ID = 4 AND NM = 'x'")), 1);
    EXPECT_EQ(e.ConexaoBanco->CommandTimeout, 7);
    EXPECT_EQ(comandosRegistrados(), registrados);
    EXPECT_FALSE(comandosRegistrados().join(u' ').contains(u8("Segredo")));

    // A failing statement reaches the caller with the provider's error.
    EXPECT_NE(teste::NumeroDoErro([] { InsereRegistro(u8("T_NAO_EXISTE"), {u8("A")}, {u8("1")}); }), 0);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

TEST_P(DadosMotores, AlteraEExclui)
{
    auto& e = EstadoDoCore();
    for (int id = 1; id <= 3; ++id)
        insere(id, "'a'");
    long afetados = -1;
    EXPECT_TRUE(AlteraRegistro(u8("T_DADOS"), {u8("NM"), u8("VALOR"), u8("SENHA")}, {u8("'b'"), u8("NULL"), u8("##")},
                               u8("ID >= 2"), &afetados, 0, -1));
    EXPECT_EQ(afetados, 2);
    EXPECT_EQ(e.UltimoSql, u8("UPDATE T_DADOS SET NM = 'b',VALOR = NULL Where ID >= 2"));
    EXPECT_EQ(e.ConexaoBanco->CommandTimeout, 60);
    EXPECT_EQ(conta(u8("T_DADOS"), u8("NM = 'b'")), 2);

    // Without a condition every row changes; upper case unless kept.
    EXPECT_TRUE(AlteraRegistro(u8("T_DADOS"), {u8("NM")}, {u8("'c'")}, QString(), &afetados));
    EXPECT_EQ(afetados, 3);
    EXPECT_EQ(conta(u8("T_DADOS"), u8("NM = 'C'")), 3);

    int16_t retorno = 5;
    EXPECT_TRUE(ExcluiRegistro(u8("T_DADOS"), u8("ID = 1"), &retorno));
    EXPECT_EQ(retorno, 0);
    EXPECT_EQ(e.UltimoSql, u8("DELETE FROM T_DADOS WHERE ID = 1"));
    EXPECT_EQ(conta(u8("T_DADOS"), u8("1 = 1")), 2);
    EXPECT_TRUE(ExcluiRegistro(u8("T_DADOS"), QString(), &retorno, -1));
    EXPECT_EQ(conta(u8("T_DADOS"), u8("1 = 1")), 0);
    EXPECT_EQ(e.ConexaoBanco->CommandTimeout, 60);
    EXPECT_EQ(comandosRegistrados().size(), 4);
}

TEST_P(DadosMotores, Seleciona)
{
    auto& e = EstadoDoCore();
    insere(1, "'um'");
    insere(2, "'dois'");
    struct Caso {
        const char* tabela;
        const char* campos;
        const char* condicao;
        const char* ordem;
        const char* pronto;
        int16_t primeiro;
        bool achou;
        int linhas;
    } casos[] = {
        {"T_DADOS", "ID,NM", "", "ID DESC", "", 0, true, 2},
        {"T_DADOS", "ID,NM", "", "ID DESC", "   ", -1, true, 1},
        {"T_DADOS", "NM", "ID = 9", "", "", 0, false, 0},
        {"", "", "", "", "Select top 1 NM From T_DADOS Order By ID", 0, true, 1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SelecionaRegistros(e.RecordsetGlobal, u8(c.tabela), u8(c.campos), u8(c.condicao), u8(c.ordem), 0, 0,
                                     u8(c.pronto), c.primeiro),
                  c.achou)
            << e.UltimoSql.toStdString();
        EXPECT_EQ(e.RecordsetGlobal.RecordCount(), c.linhas) << e.UltimoSql.toStdString();
        EXPECT_EQ(e.ConexaoBanco->CommandTimeout, 60);
    }
    EXPECT_EQ(comandosRegistrados().size(), 4);
    EXPECT_EQ(comandosRegistrados().last(), e.UltimoSql);

    // A failing select shows the error dialog offering Cancelar alone and returns False.
    EXPECT_FALSE(SelecionaRegistros(e.RecordsetAuxiliar, u8("T_NAO_EXISTE"), u8("A")));
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u8("GLB_ERR_SIST")});
    EXPECT_EQ(e.RespostaErro, u8("CANCELAR"));
}

TEST_P(DadosMotores, BuscaValorCampo)
{
    auto& e = EstadoDoCore();
    insere(1, "'um'");
    insere(2, nullptr);
    struct Caso {
        const char* tabela;
        const char* campo;
        const char* condicao;
        int16_t completo, bloqueia;
        QVariant esperado;
    } casos[] = {
        {"T_DADOS", "NM", "ID = 1", 0, 0, u8("um")},
        {"T_DADOS", "NM", "ID = 1", 0, -1, u8("um")},
        {"T_DADOS", "NM", "ID = 2", 0, 0, QVariant()},
        {"T_DADOS", "NM", "ID = 3", 0, 0, QVariant()},
        {"MAX(ID) FROM T_DADOS", "", "", -1, -1, 2},
    };
    for (const Caso& c : casos) {
        const QVariant v = BuscaValorCampo(u8(c.tabela), u8(c.campo), u8(c.condicao), c.completo, c.bloqueia);
        EXPECT_EQ(EhVazio(v), EhVazio(c.esperado)) << e.UltimoSql.toStdString();
        if (!EhVazio(c.esperado)) {
            EXPECT_EQ(TextoPadrao(v), TextoPadrao(c.esperado)) << e.UltimoSql.toStdString();
        }
    }
    EXPECT_EQ(comandosRegistrados().size(), 5);

    // A failure offers Cancelar and Repetir; Repetir runs the failed step again.
    dialogos.RespondeModal(u8("GLB_ERR_SIST"), u8("REPETIR"));
    EXPECT_TRUE(EhVazio(BuscaValorCampo(u8("T_NAO_EXISTE"), u8("A"))));
    EXPECT_EQ(dialogos.FormsMostrados().size(), 2);
}

TEST_P(DadosMotores, ProximaSequencia)
{
    auto& e = EstadoDoCore();
    insere(1, "'X'");
    insere(5, "'Y'");
    EXPECT_EQ(ProximaSequencia(u8("T_DADOS"), u8("ID"), QString()), u8("6"));
    EXPECT_EQ(ProximaSequencia(u8("T_DADOS"), u8("ID"), QString()), u8("7"));
    EXPECT_EQ(ProximaSequencia(u8("T_DADOS"), u8("ID"), u8("NM = 'X'")), u8("2"));
    const QStringList log = comandosRegistrados();
    ASSERT_EQ(log.size(), 12);
    // Create, fill, read and drop: the first clean-up is not logged.
    EXPECT_TRUE(log[8].contains(u8("TmpRetornoSeq(RetValor BIGINT)"))) << log[8].toStdString();
    EXPECT_TRUE(log[9].endsWith(u8("EXEC P_CONTROLE_SEQUENCIA 1,'T_DADOS','ID','NM = >X>'"))) << log[9].toStdString();
    EXPECT_EQ(log[10], e.UltimoSql);
    EXPECT_TRUE(log[11].startsWith(u8("DROP TABLE"))) << log[11].toStdString();
    EXPECT_TRUE(e.UltimoSql.startsWith(u8("Select RetValor From "))) << e.UltimoSql.toStdString();
}

TEST_P(DadosMotores, CarregaLista)
{
    EstadoDoCore().ConexaoBanco->Execute(
        u8("INSERT INTO T_DADOS (ID, NM) VALUES (1, ' ana da silva '), (2, 'beto'), (3, 'beto')"), nullptr,
        ado::adExecuteNoRecords);
    struct Caso {
        const char* dados;
        int16_t marca, semDistinct, iniciais;
        QStringList textos;
        QList<int> itemData;
    } casos[] = {
        {"", -1, 0, 0, {u8("ANA DA SILVA"), u8("BETO")}, {0, 0}},
        {"ID", 0, 0, -1, {u8("Ana da Silva"), u8("Beto"), u8("Beto")}, {1, 2, 3}},
        {"", 0, -1, 0, {u8("ANA DA SILVA"), u8("BETO"), u8("BETO")}, {0, 0, 0}},
    };
    for (const Caso& c : casos) {
        ListaItens lista(u8("LST_TESTE"), nullptr, 1);
        lista.AddItem(u8("antigo"));
        CarregaLista(lista, u8("T_DADOS"), u8("NM"), u8(c.dados), u8("ID > 0"), u8(*c.dados ? "ID" : "NM"), c.marca,
                     c.semDistinct, c.iniciais);
        ASSERT_EQ(lista.ListCount(), c.textos.size()) << EstadoDoCore().UltimoSql.toStdString();
        for (int i = 0; i < lista.ListCount(); ++i) {
            EXPECT_EQ(lista.List(i), c.textos[i]);
            EXPECT_EQ(lista.ItemData(i), c.itemData[i]);
        }
        EXPECT_EQ(lista.SelCount(), c.marca ? lista.ListCount() : 0);
        EXPECT_EQ(lista.ListIndex(), 0);
    }
}

TEST_P(DadosMotores, ExisteTabela)
{
    auto& c = *EstadoDoCore().ConexaoBanco;
    c.BeginTrans();
    EXPECT_TRUE(ExisteTabela(u8("T_DADOS")));
    EXPECT_FALSE(ExisteTabela(u8("T_NAO_EXISTE")));
    // The open transaction is still usable after a probe that found nothing.
    c.Execute(u8("INSERT INTO T_DADOS (ID) VALUES (1)"), nullptr, ado::adExecuteNoRecords);
    c.CommitTrans();
    EXPECT_EQ(conta(u8("T_DADOS"), u8("ID = 1")), 1);
    EXPECT_TRUE(comandosRegistrados().isEmpty());
    EXPECT_TRUE(EstadoDoCore().UltimoSql.isEmpty());
}

// Every operation runs ConectaBanco first, also on an open connection: an
// alternative INI file that does not exist brings up the connection
// parameters before each statement.
TEST_P(DadosMotores, CadaOperacaoPassaPorConectaBanco)
{
    int mostrado = 0;
    DefineDialogoParametrosConexao([&] { ++mostrado; });
    EstadoDoCore().IniAlternativo = QStringLiteral("NAO_EXISTE.INI");
    ado::Recordset rs;
    SelecionaRegistros(rs, QStringLiteral("T_DADOS"), QStringLiteral("ID"));
    EXPECT_EQ(mostrado, 1);
    BuscaValorCampo(QStringLiteral("T_DADOS"), QStringLiteral("ID"));
    InsereRegistro(QStringLiteral("T_DADOS"), {QStringLiteral("ID")}, {QStringLiteral("9")});
    AlteraRegistro(QStringLiteral("T_DADOS"), {QStringLiteral("NM")}, {QStringLiteral("'X'")}, QStringLiteral("ID = 9"));
    ExcluiRegistro(QStringLiteral("T_DADOS"), QStringLiteral("ID = 9"));
    EXPECT_EQ(mostrado, 5);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EstadoDoCore().IniAlternativo.clear();
    DefineDialogoParametrosConexao({});
}

namespace {

// Until every read asked for is under way or done.
void esperaLeitores(const LeiturasAntecipadas& a)
{
    for (QDeadlineTimer prazo(20000); a.naFila() > 0 && !prazo.hasExpired();)
        QThread::msleep(5);
}

QStringList linhas(const ado::Recordset& origem)
{
    QStringList r;
    ado::Recordset rs = origem.Clone();
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Fields(0).Value().toString() + u'|' + rs.Fields(1).Value().toString();
    return r;
}

const QString dados = u8("SELECT ID, NM FROM T_DADOS ORDER BY ID");

} // namespace

// A selection read ahead runs on a connection of its own, with its session
// settings around it, and the program takes its rows as if it had run it
// (trace log, UltimoSql and time-out as always), once.
TEST_P(DadosMotores, SelecaoLidaAdianteNumaConexaoPropria)
{
    auto& e = EstadoDoCore();
    insere(1, "'um'");
    insere(2, "'dois'");
    const QString daSessao = u8("SELECT X, X FROM T_SESSAO");
    {
        LeiturasAntecipadas a(*e.ConexaoBanco, 2);
        ASSERT_TRUE(a.ativa());
        AntecipaSelecao(daSessao, -1, {u8("CREATE TEMP TABLE T_SESSAO AS SELECT 7 AS X")},
                        {u8("DROP TABLE T_SESSAO")});
        AntecipaSelecao(dados, 0);
        esperaLeitores(a);
        // The session's table is on the connection that read it, not on the program's.
        EXPECT_TRUE(SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, -1, daSessao));
        EXPECT_EQ(linhas(e.RecordsetGlobal), QStringList{u8("7|7")});
        EXPECT_TRUE(SelecionaRegistros(e.RecordsetAuxiliar, {}, {}, {}, {}, 0, 0, dados));
        EXPECT_EQ(linhas(e.RecordsetAuxiliar), (QStringList{u8("1|um"), u8("2|dois")}));
        EXPECT_EQ(a.tomadas(), 2);
        EXPECT_EQ(comandosRegistrados(), (QStringList{daSessao, dados}));
        EXPECT_EQ(e.UltimoSql, dados);
        EXPECT_EQ(e.ConexaoBanco->CommandTimeout, 60);
        // Asked again, it runs on the program's connection, which has no such table.
        EXPECT_FALSE(SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, -1, daSessao));
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u8("GLB_ERR_SIST")});
    }
    EXPECT_EQ(LeiturasAntecipadas::atual(), nullptr);
}

// A read that fails ahead is run by the program, which reports its error as
// always; the reads after it go on.
TEST_P(DadosMotores, SelecaoLidaAdianteQueFalha)
{
    auto& e = EstadoDoCore();
    insere(1, "'um'");
    const QString falha = u8("SELECT A, B FROM T_NAO_EXISTE");
    LeiturasAntecipadas a(*e.ConexaoBanco, 1);
    AntecipaSelecao(falha, 0);
    AntecipaSelecao(dados, 0);
    esperaLeitores(a);
    EXPECT_FALSE(SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, 0, falha));
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u8("GLB_ERR_SIST")});
    EXPECT_TRUE(SelecionaRegistros(e.RecordsetAuxiliar, {}, {}, {}, {}, 0, 0, dados));
    EXPECT_EQ(linhas(e.RecordsetAuxiliar), QStringList{u8("1|um")});
    EXPECT_EQ(a.tomadas(), 1);
}

// Nothing is read ahead where the program's connection cannot be shared:
// inside a transaction (its rows are its own until the commit), with a hook
// that must see every statement, or while another run reads ahead.
TEST_P(DadosMotores, SemLeiturasAdiante)
{
    auto& e = EstadoDoCore();
    insere(1, "'um'");
    {
        e.ConexaoBanco->BeginTrans();
        insere(2, "'dois'");
        LeiturasAntecipadas a(*e.ConexaoBanco, 2);
        EXPECT_FALSE(a.ativa());
        AntecipaSelecao(dados, 0);
        EXPECT_TRUE(SelecionaRegistros(e.RecordsetGlobal, {}, {}, {}, {}, 0, 0, dados));
        EXPECT_EQ(linhas(e.RecordsetGlobal), (QStringList{u8("1|um"), u8("2|dois")}));
        EXPECT_EQ(a.tomadas(), 0);
        e.ConexaoBanco->RollbackTrans();
    }
    {
        e.ConexaoBanco->AoExecutar = [](const QString&) {};
        LeiturasAntecipadas a(*e.ConexaoBanco, 2);
        EXPECT_FALSE(a.ativa());
        e.ConexaoBanco->AoExecutar = nullptr;
    }
    LeiturasAntecipadas primeira(*e.ConexaoBanco, 1);
    LeiturasAntecipadas segunda(*e.ConexaoBanco, 1);
    EXPECT_TRUE(primeira.ativa());
    EXPECT_FALSE(segunda.ativa());
    EXPECT_EQ(LeiturasAntecipadas::atual(), &primeira);
}

// ---- Reads inside a run

// Inside a run a failed read shows its dialog once and ends the run: the
// error goes on, marked as shown, and the handler shows it no more. Outside a
// run the read returns "no rows" after the dialog, as always.
TEST_P(DadosMotores, AFailedReadEndsTheRunAfterItsDialog)
{
    ado::Recordset rs;
    EXPECT_FALSE(SelecionaRegistros(rs, u"T_NAO_EXISTE"_s, u"*"_s));
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    dialogos.Limpa();
    {
        const ExecucaoEmCurso execucao;
        EXPECT_TRUE(ExecucaoEmCurso::Ativa());
        // The run's frame hands the error to the handler, which shows it no more.
        bool terminou = false;
        try {
            SelecionaRegistros(rs, u"T_NAO_EXISTE"_s, u"*"_s);
        } catch (const Erro& e) {
            terminou = true;
            EXPECT_FALSE(TrataErro(e, {.repetir = true}));
        }
        EXPECT_TRUE(terminou);
        // BuscaValorCampo: Cancelar ends the run too.
        terminou = false;
        try {
            BuscaValorCampo(u"T_NAO_EXISTE"_s, u"ID"_s);
        } catch (const Erro& e) {
            terminou = true;
            EXPECT_FALSE(TrataErro(e, {}));
        }
        EXPECT_TRUE(terminou);
    }
    EXPECT_FALSE(ExecucaoEmCurso::Ativa());
    EXPECT_EQ(dialogos.FormsMostrados(), (QStringList{u"GLB_ERR_SIST"_s, u"GLB_ERR_SIST"_s}));
    // A transaction counts as a run.
    dialogos.Limpa();
    EstadoDoCore().ConexaoBanco->BeginTrans();
    EXPECT_TRUE(ExecucaoEmCurso::Ativa());
    try {
        SelecionaRegistros(rs, u"T_NAO_EXISTE"_s, u"*"_s);
        ADD_FAILURE() << "the read inside the transaction went on";
    } catch (const Erro& erro) {
        EXPECT_FALSE(TrataErro(erro, {.desfazTransacao = true}));
    }
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
}
