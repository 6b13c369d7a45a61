// Cases of the user context that run alike on every engine (instantiated in
// usuario_test.cpp for SQLite and in usuario_pgtest.cpp for PostgreSQL).
#include "sessao_fixture.h"

#include "core/conexao.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "shell/autorizacao.h"
#include "shell/estado.h"
#include "shell/usuario.h"
#include "support/numero_do_erro.h"

#include <QDate>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::TesteSessao;

namespace {

// Keeps only the text of each captured box, in order, so it can be compared with a case's caixas
// list.
QStringList textos(const QList<CaixaMensagem>& caixas)
{
    QStringList t{};
    for (const auto& c : caixas)
        t << c.texto;
    return t;
}

// Seed rows for the permission and supervisor tests. They add company 1, form CTB_CONF as CD_FRM
// 1, four groups with users 5 to 8 one in each, group rights on the form, an authorisation of
// group 10 for procedure 46, and rows in FP_FUNC and EST_PROD_TBL_DESC_PADRAO. The cases treat
// group 12 (user 7) as total privilege, group 13 (user 8) as inactive, and group 11 (user 6) as
// having its right revoked.
const QStringList direitos = {
    u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'Empresa', 0)"_s,
    u"INSERT INTO GLB_FRMS (CD_FRM, NM_FRM, DS_CAPTION, TP_FRM, QT_ACESSOS) VALUES (1, 'CTB_CONF', 'Configuração', 0, 1)"_s,
    u"INSERT INTO GLB_GRP_USU VALUES (10, 'Contabilidade', 0, 0)"_s,
    u"INSERT INTO GLB_GRP_USU VALUES (11, 'Caixa', 0, 0)"_s,
    u"INSERT INTO GLB_GRP_USU VALUES (12, 'Gerência', 1, 0)"_s,
    u"INSERT INTO GLB_GRP_USU VALUES (13, 'Antigo', 0, 1)"_s,
    u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (5, 'Ana')"_s,
    u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (6, 'Bruno')"_s,
    u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (7, 'Carla')"_s,
    u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (8, 'Davi')"_s,
    u"INSERT INTO GLB_USU_GRP VALUES (5, 10)"_s,
    u"INSERT INTO GLB_USU_GRP VALUES (6, 11)"_s,
    u"INSERT INTO GLB_USU_GRP VALUES (7, 12)"_s,
    u"INSERT INTO GLB_USU_GRP VALUES (8, 13)"_s,
    u"INSERT INTO GLB_PROCD VALUES (10, 1, 1, 1)"_s,
    u"INSERT INTO GLB_PROCD VALUES (11, 1, 1, 0)"_s,
    u"INSERT INTO GLB_PROCD VALUES (13, 1, 1, 1)"_s,
    u"INSERT INTO GLB_GRP_USU_AUTR VALUES (10, 46, 1)"_s,
    u"INSERT INTO FP_FUNC VALUES (3, 10.00)"_s,
    u"INSERT INTO EST_PROD_TBL_DESC_PADRAO VALUES (1, 2, 77, 5.00)"_s,
};

// One row of the permission table. It holds the arguments passed to VerificaPermissao, the answer
// scripted for both supervisor dialogs, and what must follow: the result, the rows added in three
// tables, the message texts and the forms shown. The defaults describe user 5 opening CTB_CONF
// with no procedure.
struct CasoPermissao {
    const char* nome;
    int32_t usuarioAtual = 5;
    int32_t codUsuario = 5;
    int32_t acao = acoes::Abrir;
    QString form = u"CTB_CONF"_s;
    int32_t procedimento = 0;
    QString descricao{};
    int16_t solicita = 0;
    int16_t parametro = 0;
    int16_t vendedor = 0;
    double percentual = 0;
    int16_t exibe = 0;
    int16_t bloqueado = 0;
    int16_t somentePrivilegio = 0;
    bool ignoraPrivilegio = false;
    int tipoControle = 0;
    // Given to both GLB_AUTORIZA_PROCD and GLB_AUTORIZA_DESC on every case; the authorising rows
    // use -1, the others leave 0.
    int respostaModal = 0;
    bool esperado = true;
    // These are increases, not totals: the loop counts each table right before and after the call.
    int auditorias = 0;
    int procedimentosNovos = 0;
    int ligacoesNovas = 0;
    QStringList caixas{};
    QStringList forms{};
};

const QString semDireito = u"Usuário não autorizado."_s;
const QString semDescricao = u"Informe a descrição do procedimento."_s;
// The limit is written with a comma decimal, and CR LF separates the two sentences.
const QString acimaDe10 = u"Percentual de desconto não permitido.\r\nPercentual máximo permitido : 10,00"_s;

} // namespace

TEST_P(TesteSessao, VerificaPermissaoSegueOsGruposDoUsuario)
{
    executa(direitos);
    // Branch 2 holds for the whole table; the audit test checks apart that CD_FILIAL follows this
    // value.
    EstadoDoCore().FilialAtual = 2;
    // Cases run in order on one database, so later rows see what earlier ones wrote. "procedimento
    // já registrado" expects no new procedure or link because the row before it registered
    // procedure 46. FP_FUNC seeds 10.00, the maximum the control type 0 rows expect, and
    // EST_PROD_TBL_DESC_PADRAO seeds 5.00, the one the control type 1 rows expect.
    const CasoPermissao casos[] = {
        {.nome = "mestre passa sem ler nada", .usuarioAtual = 1, .codUsuario = 6, .exibe = 1},
        {.nome = "grupo com o direito", .auditorias = 1},
        {.nome = "direito revogado, com mensagem", .codUsuario = 6, .exibe = 1, .esperado = false, .auditorias = 1,
         .caixas = {semDireito}},
        {.nome = "direito revogado, sem mensagem", .codUsuario = 6, .esperado = false, .auditorias = 1},
        {.nome = "outra ação sem direito", .acao = acoes::Inclusao, .esperado = false, .auditorias = 1},
        {.nome = "grupo inativo", .codUsuario = 8, .esperado = false, .auditorias = 1},
        {.nome = "ação fora da tabela", .acao = 6, .esperado = false, .auditorias = 1},
        {.nome = "privilégio total", .codUsuario = 7, .acao = acoes::Alteracao, .auditorias = 1},
        {.nome = "privilégio total ignorado", .codUsuario = 7, .ignoraPrivilegio = true, .esperado = false,
         .auditorias = 1},
        {.nome = "somente privilégio total, membro", .codUsuario = 7, .somentePrivilegio = 1, .auditorias = 1},
        {.nome = "somente privilégio total, não membro", .somentePrivilegio = 1, .esperado = false},
        {.nome = "somente privilégio total, ignorado", .codUsuario = 7, .somentePrivilegio = 1,
         .ignoraPrivilegio = true, .esperado = false},
        {.nome = "somente privilégio total exige 1", .codUsuario = 6, .somentePrivilegio = -1, .esperado = false,
         .auditorias = 1},
        {.nome = "procedimento autorizado", .acao = 7, .procedimento = 46, .descricao = u"Parâmetros de conexão"_s,
         .exibe = 1, .auditorias = 1, .procedimentosNovos = 1, .ligacoesNovas = 1},
        {.nome = "procedimento já registrado", .acao = 7, .procedimento = 46,
         .descricao = u"Parâmetros de conexão"_s, .exibe = 1, .auditorias = 1},
        {.nome = "procedimento recusado", .codUsuario = 6, .acao = 7, .procedimento = 47, .descricao = u"Outro"_s,
         .exibe = 1, .esperado = false, .auditorias = 1, .procedimentosNovos = 1, .ligacoesNovas = 1},
        {.nome = "procedimento recusado, supervisor autoriza", .codUsuario = 6, .acao = 7, .procedimento = 49,
         .descricao = u"Menu acumuladores"_s, .solicita = -1, .respostaModal = -1, .auditorias = 1,
         .procedimentosNovos = 1, .ligacoesNovas = 1, .forms = {u"GLB_AUTORIZA_PROCD"_s}},
        {.nome = "procedimento recusado, supervisor recusa", .codUsuario = 6, .acao = 7, .procedimento = 49,
         .descricao = u"Menu acumuladores"_s, .solicita = -1, .esperado = false, .auditorias = 1,
         .forms = {u"GLB_AUTORIZA_PROCD"_s}},
        {.nome = "procedimento sem descrição", .codUsuario = 6, .acao = 7, .procedimento = 50, .esperado = false,
         .auditorias = 1, .procedimentosNovos = 1, .ligacoesNovas = 1, .caixas = {semDescricao}},
        {.nome = "procedimento sem descrição, privilégio total", .codUsuario = 7, .acao = 7, .procedimento = 51,
         .auditorias = 1, .procedimentosNovos = 1, .ligacoesNovas = 1},
        {.nome = "procedimento de form não registrado", .acao = 7, .form = u"GLB_NOVO"_s, .procedimento = 52,
         .descricao = u"Novo"_s, .esperado = false, .auditorias = 1, .procedimentosNovos = 1},
        {.nome = "desconto no limite", .procedimento = 9, .vendedor = 3, .percentual = 10},
        {.nome = "desconto acima do limite", .procedimento = 9, .vendedor = 3, .percentual = 10.5, .esperado = false,
         .auditorias = 1, .caixas = {acimaDe10}},
        {.nome = "desconto sem vendedor", .procedimento = 9, .percentual = 1, .esperado = false,
         .caixas = {u"Deve ser passado como parametro o código do vendedor."_s}},
        {.nome = "desconto bloqueado", .procedimento = 9, .vendedor = 3, .bloqueado = -1, .esperado = false},
        {.nome = "desconto autorizado pelo supervisor", .procedimento = 9, .solicita = -1, .vendedor = 3,
         .percentual = 11, .respostaModal = -1, .caixas = {acimaDe10}, .forms = {u"GLB_AUTORIZA_DESC"_s}},
        {.nome = "desconto recusado pelo supervisor", .procedimento = 9, .solicita = -1, .vendedor = 3,
         .percentual = 11, .esperado = false, .caixas = {acimaDe10}, .forms = {u"GLB_AUTORIZA_DESC"_s}},
        {.nome = "desconto pelo diálogo de procedimento", .procedimento = 9, .solicita = -1, .parametro = 1,
         .vendedor = 3, .percentual = 11, .respostaModal = -1, .auditorias = 1, .caixas = {acimaDe10},
         .forms = {u"GLB_AUTORIZA_PROCD"_s}},
        {.nome = "desconto autorizado mas ação sem direito", .codUsuario = 6, .procedimento = 9, .solicita = -1,
         .parametro = 1, .vendedor = 3, .percentual = 11, .respostaModal = -1, .esperado = false, .auditorias = 1,
         .caixas = {acimaDe10}, .forms = {u"GLB_AUTORIZA_PROCD"_s}},
        {.nome = "desconto por produto no limite", .procedimento = 9, .vendedor = 3, .percentual = 5,
         .tipoControle = 1},
        {.nome = "desconto por produto acima", .procedimento = 9, .vendedor = 3, .percentual = 6, .tipoControle = 1,
         .esperado = false, .auditorias = 1,
         .caixas = {u"Percentual de desconto não permitido.\r\nPercentual máximo permitido : 5,00"_s}},
        {.nome = "controle desconhecido: limite 0", .procedimento = 9, .vendedor = 3, .percentual = 0.01,
         .tipoControle = 2, .esperado = false, .auditorias = 1,
         .caixas = {u"Percentual de desconto não permitido.\r\nPercentual máximo permitido : 0,00"_s}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Only the per-product and unknown-control rows set a type other than 0, so the company
        // row is reset before every case.
        executa({u"UPDATE PRC_EMP SET TP_CTR_PERC_DESC = "_s + QString::number(caso.tipoControle)});
        // Drops the boxes and forms captured by the previous case before both dialogs are scripted
        // with this case's answer.
        dialogos.Limpa();
        dialogos.RespondeModal(u"GLB_AUTORIZA_PROCD"_s, caso.respostaModal);
        dialogos.RespondeModal(u"GLB_AUTORIZA_DESC"_s, caso.respostaModal);
        auto& core = EstadoDoCore();
        core.UsuarioAtual = caso.usuarioAtual;
        // Emptied so the master-user check below can tell whether any SQL ran.
        core.UltimoSql.clear();
        const qint64 auditorias = conta(u"GLB_USU_AUDITORIA"_s);
        const qint64 procedimentos = conta(u"GLB_PROCD_OUTR"_s);
        const qint64 ligacoes = conta(u"GLB_PROCD_OUTR_GLB_FRMS"_s);
        // Starts at 5 so the check below proves VerificaPermissao wrote 0 through the pointer.
        int16_t retorno = 5;
        const bool r = VerificaPermissao(caso.codUsuario, caso.acao, caso.form, caso.procedimento, caso.descricao,
                                         caso.solicita, caso.parametro, caso.vendedor, caso.percentual, caso.exibe,
                                         77, &retorno, caso.bloqueado, caso.somentePrivilegio,
                                         caso.ignoraPrivilegio);
        EXPECT_EQ(r, caso.esperado);
        EXPECT_EQ(retorno, 0);
        EXPECT_EQ(conta(u"GLB_USU_AUDITORIA"_s) - auditorias, caso.auditorias);
        EXPECT_EQ(conta(u"GLB_PROCD_OUTR"_s) - procedimentos, caso.procedimentosNovos);
        EXPECT_EQ(conta(u"GLB_PROCD_OUTR_GLB_FRMS"_s) - ligacoes, caso.ligacoesNovas);
        EXPECT_EQ(textos(dialogos.Caixas()), caso.caixas);
        EXPECT_EQ(dialogos.FormsMostrados(), caso.forms);
        // User 1 is the master case: the decision must come without a query, so UltimoSql stays
        // empty.
        if (caso.usuarioAtual == 1) {
            EXPECT_TRUE(core.UltimoSql.isEmpty());
        }
    }
}

TEST_P(TesteSessao, AuditoriaRegistraUsuarioAtualFilialEAcao)
{
    executa(direitos);
    auto& core = EstadoDoCore();
    // The session's user 6 and branch 3 differ from the user checked, 5, so the counts below show
    // whose values the audit row keeps.
    core.UsuarioAtual = 6;
    core.FilialAtual = 3;
    // The padded form name shows in ACAO_FRM trimmed and joined with the action in capitals, as
    // 'CTB_CONF=> ABRIR'.
    ASSERT_TRUE(VerificaPermissao(5, acoes::Abrir, u" CTB_CONF "_s));
    // Procedure 48 has no authorisation, so this fails. It still registers the description in
    // capitals with its padding kept, links it to form 1, and audits it trimmed.
    ASSERT_FALSE(VerificaPermissao(5, acoes::OutroProcedimento, u"CTB_CONF"_s, 48, u" Reabrir período "_s));
    EXPECT_EQ(conta(u"GLB_USU_AUDITORIA"_s, u"CD_USU = 6 AND CD_FILIAL = 3 AND ACAO_FRM = 'CTB_CONF=> ABRIR'"_s), 1);
    EXPECT_EQ(conta(u"GLB_USU_AUDITORIA"_s, u"ACAO_FRM = 'CTB_CONF=> REABRIR PERÍODO'"_s), 1);
    // The system name is compared ignoring case.
    EXPECT_EQ(valor(u"SELECT SISTEMA FROM GLB_USU_AUDITORIA WHERE CD_FILIAL = 3"_s).toString().toUpper(), u"KADREL"_s);
    EXPECT_EQ(valor(u"SELECT VERSAO FROM GLB_USU_AUDITORIA WHERE CD_FILIAL = 3"_s).toString(), VersaoPrograma());
    EXPECT_EQ(conta(u"GLB_PROCD_OUTR"_s, u"CD_OUTR_PROCD = 48 AND DS_OUTR_PROCD = ' REABRIR PERÍODO '"_s), 1);
    EXPECT_EQ(conta(u"GLB_PROCD_OUTR_GLB_FRMS"_s, u"CD_FRM = 1 AND CD_OUTR_PROCD = 48"_s), 1);
}

TEST_P(TesteSessao, RegistraFormInsereUmaVezEAtualizaALegenda)
{
    struct Passo {
        const char* nome;
        QString form;
        QString legenda;
        QString sufixo;
        bool relatorio;
        QString nomeRegistrado;
        qint64 linhas;      // rows of GLB_FRMS afterwards
        int codigo;         // CD_FRM of the registered name
        QString gravada;    // DS_CAPTION afterwards, compared without case
        bool escreveu;      // whether the last statement was a write
    };
    // Steps share one database. The caption comparison ignores case but not blanks: "difere só na
    // caixa" writes nothing, while the trailing blank in "legenda com brancos reescreve" forces a
    // write that stores the same trimmed text. GLB_COMUM with a suffix registers as GLB_COMUM_
    // plus the suffix in capitals. REL_MOV keeps its own name although a suffix is given.
    const Passo passos[] = {
        {"novo form", u"CTB_CONF"_s, u"  configuração da exportação "_s, {}, false, u"CTB_CONF"_s, 1, 1,
         u"Configuração da Exportação"_s, true},
        {"mesma legenda, sem espaços", u"ctb_conf"_s, u"Configuração da Exportação"_s, {}, false, u"CTB_CONF"_s, 1, 1,
         u"Configuração da Exportação"_s, false},
        {"difere só na caixa", u"CTB_CONF"_s, u"CONFIGURAÇÃO DA EXPORTAÇÃO"_s, {}, false, u"CTB_CONF"_s, 1, 1,
         u"Configuração da Exportação"_s, false},
        {"legenda nova", u"CTB_CONF"_s, u"Exportação contábil"_s, {}, false, u"CTB_CONF"_s, 1, 1,
         u"Exportação Contábil"_s, true},
        {"legenda com brancos reescreve", u"CTB_CONF"_s, u"Exportação contábil "_s, {}, false, u"CTB_CONF"_s, 1, 1,
         u"Exportação Contábil"_s, true},
        {"outro form, relatório", u"REL_MOV"_s, u"Relatório"_s, u"ignorado"_s, true, u"REL_MOV"_s, 2, 2,
         u"Relatório"_s, true},
        {"cadastro genérico", u"GLB_COMUM"_s, u"Bancos"_s, u"bc_banco"_s, false, u"GLB_COMUM_BC_BANCO"_s, 3, 3,
         u"Bancos"_s, true},
        {"sufixo em outra caixa", u"GLB_COMUM"_s, u"Bancos"_s, u"BC_BANCO"_s, false, u"GLB_COMUM_BC_BANCO"_s, 3, 3,
         u"Bancos"_s, false},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.nome);
        QWidget form;
        form.setObjectName(p.form);
        form.setWindowTitle(p.legenda);
        RegistraForm(&form, p.sufixo, p.relatorio);
        EXPECT_EQ(conta(u"GLB_FRMS"_s), p.linhas);
        const QString onde = u"NM_FRM = '"_s + p.nomeRegistrado + u"'"_s;
        EXPECT_EQ(valor(u"SELECT CD_FRM FROM GLB_FRMS WHERE "_s + onde).toInt(), p.codigo);
        EXPECT_EQ(valor(u"SELECT DS_CAPTION FROM GLB_FRMS WHERE "_s + onde).toString().toUpper(), p.gravada.toUpper());
        EXPECT_EQ(valor(u"SELECT QT_ACESSOS FROM GLB_FRMS WHERE "_s + onde).toInt(), 1);
        // TP_FRM is 1 only for the step registered as a report.
        EXPECT_EQ(valor(u"SELECT TP_FRM FROM GLB_FRMS WHERE "_s + onde).toInt(), p.form == u"REL_MOV" ? 1 : 0);
        // A step wrote when its last statement does not start with select, in any case.
        EXPECT_EQ(!EstadoDoCore().UltimoSql.startsWith(u"select"_s, Qt::CaseInsensitive), p.escreveu)
            << EstadoDoCore().UltimoSql.toStdString();
    }
    // Row 1 was written during this test, so its change date is today.
    EXPECT_EQ(valor(u"SELECT DT_ULT_ALT FROM GLB_FRMS WHERE CD_FRM = 1"_s).toDate(), QDate::currentDate());
}

TEST_P(TesteSessao, InicializaCadastroBaseSemeiaSoBancoSemEmpresa)
{
    struct Caso {
        const char* nome;
        QStringList dados;
        bool esperado;
        bool semeia;
    };
    // In these cases the result is true where two companies appear, in PRC_EMP or through
    // PRC_FILIAL. The three tables gain a row only on the empty database; an existing user 1 stops
    // the seeding.
    const Caso casos[] = {
        {"banco vazio", {}, false, true},
        {"sem empresa mas com usuário 1", {u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (1, 'Outro')"_s}, false, false},
        {"duas empresas", {u"INSERT INTO PRC_EMP (CD_EMP) VALUES (1)"_s, u"INSERT INTO PRC_EMP (CD_EMP) VALUES (2)"_s},
         true, false},
        {"uma empresa, uma filial",
         {u"INSERT INTO PRC_EMP (CD_EMP) VALUES (1)"_s, u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL) VALUES (1, 1)"_s},
         false, false},
        {"uma empresa, duas filiais de empresas diferentes",
         {u"INSERT INTO PRC_EMP (CD_EMP) VALUES (1)"_s, u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL) VALUES (1, 1)"_s,
          u"INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL) VALUES (2, 1)"_s},
         true, false},
    };
    const QStringList tabelas = {u"GLB_USU"_s, u"GLB_GRP_USU"_s, u"GLB_USU_GRP"_s};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from only its own user, company and branch rows.
        executa({u"DELETE FROM GLB_USU"_s, u"DELETE FROM GLB_GRP_USU"_s, u"DELETE FROM GLB_USU_GRP"_s,
                 u"DELETE FROM PRC_EMP"_s, u"DELETE FROM PRC_FILIAL"_s});
        executa(caso.dados);
        QList<qint64> antes;
        for (const auto& t : tabelas)
            antes << conta(t);
        EXPECT_EQ(InicializaCadastroBase(), caso.esperado);
        // Seeding adds exactly one row to each of the three tables, and no row otherwise.
        for (int i = 0; i < tabelas.size(); ++i)
            EXPECT_EQ(conta(tabelas[i]) - antes[i], caso.semeia ? 1 : 0) << tabelas[i].toStdString();
    }
}

TEST_P(TesteSessao, UsuarioMestreTemASenhaDaConfiguracaoForaDoLog)
{
    const struct {
        const char* valorAmbiente;
        QString senha;
    } casos[] = {{nullptr, u"QUIRKE"_s}, {"", u"QUIRKE"_s}, {"ZEBRAS", u"ZEBRAS"_s}};
    // The variable is process-wide, so its value and whether it was set are kept and restored at
    // the end.
    const QByteArray antigo = qgetenv("KADREL_SENHA_MASTER");
    const bool tinha = qEnvironmentVariableIsSet("KADREL_SENHA_MASTER");
    // With the query log on, the checks below can show that the seeding SQL reached the log while
    // the password did not, plain or encoded.
    ligaLog();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.senha.toStdString());
        if (caso.valorAmbiente)
            qputenv("KADREL_SENHA_MASTER", caso.valorAmbiente);
        else
            qunsetenv("KADREL_SENHA_MASTER");
        // The user tables are emptied so seeding runs again for each environment value.
        executa({u"DELETE FROM GLB_USU"_s, u"DELETE FROM GLB_GRP_USU"_s, u"DELETE FROM GLB_USU_GRP"_s});
        EXPECT_FALSE(InicializaCadastroBase());
        const QString guardada = valor(u"SELECT SENHA FROM GLB_USU WHERE CD_USU = 1"_s).toString();
        // The column holds the encoded form, and decoding it gives back the configured text.
        EXPECT_EQ(guardada, CodificaTexto(caso.senha));
        EXPECT_EQ(DecodificaTexto(guardada), caso.senha);
        EXPECT_EQ(conta(u"GLB_USU"_s, u"CD_USU = 1 AND NM_USU = 'VOPA' AND CD_CARGO = 0 AND MASTER = 0"_s), 1);
        EXPECT_EQ(conta(u"GLB_GRP_USU"_s, u"CD_GRP = 1 AND DS_GRP = 'CPD' AND TD_PRIV = 1 AND STS_GRP = 0"_s), 1);
        EXPECT_EQ(conta(u"GLB_USU_GRP"_s, u"CD_USU = 1 AND CD_GRP = 1"_s), 1);
        const QByteArray log = textoLogs();
        EXPECT_TRUE(log.contains("GLB_GRP_USU")) << "the trace log is on";
        EXPECT_FALSE(log.contains(caso.senha.toUtf8()));
        // The encoded text is searched both as Latin-1 and as UTF-8 bytes, either way it could
        // appear in the log.
        EXPECT_FALSE(log.contains(guardada.toLatin1()));
        EXPECT_FALSE(log.contains(guardada.toUtf8()));
    }
    if (tinha)
        qputenv("KADREL_SENHA_MASTER", antigo);
    else
        qunsetenv("KADREL_SENHA_MASTER");
}

TEST_P(TesteSessao, NomeUsuarioCortaEmVinteCaracteres)
{
    executa({u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (2, '  Maria Aparecida dos Santos  ')"_s,
             u"INSERT INTO GLB_USU (CD_USU, NM_USU) VALUES (3, 'Ana')"_s});
    const struct {
        int32_t codigo;
        QString nome;
    } casos[] = {{2, u"Maria Aparecida dos "_s}, {3, u"Ana"_s}, {99, u"Não definido"_s}};
    for (const auto& caso : casos) {
        EXPECT_EQ(NomeUsuario(caso.codigo), caso.nome);
        // The exact SQL is checked: no blanks around '=', and the code is appended as a number.
        EXPECT_EQ(EstadoDoCore().UltimoSql,
                  u"SELECT GLB_USU.NM_USU FROM GLB_USU WHERE GLB_USU.CD_USU="_s + QString::number(caso.codigo));
    }
}

TEST_P(TesteSessao, DialogosDoSupervisorConferemSenhaEGrupo)
{
    executa(direitos);
    // Every user gets the same encoded password, its single quotes doubled so it stays a valid SQL
    // literal.
    executa({u"UPDATE GLB_USU SET SENHA = "_s + u"'"_s + QString(CodificaTexto(u"SEGREDO"_s)).replace(u"'"_s, u"''"_s)
             + u"'"_s});
    struct Caso {
        const char* nome;
        bool desconto;
        int32_t procedimento;
        QString supervisor;
        QString senha;
        int16_t resposta;
    };
    // Supervisor 7, of the total-privilege group, authorises procedure and discount alike with the
    // right password. Supervisor 5 authorises only procedure 46, which its group holds. A password
    // in other case, an unknown code and a non-numeric code are all refused.
    const Caso casos[] = {
        {"privilégio total", false, 47, u"7"_s, u"SEGREDO"_s, -1},
        {"senha errada", false, 47, u"7"_s, u"segredo"_s, 0},
        {"grupo autorizado ao procedimento", false, 46, u"5"_s, u"SEGREDO"_s, -1},
        {"grupo não autorizado", false, 47, u"5"_s, u"SEGREDO"_s, 0},
        {"usuário inexistente", false, 46, u"40"_s, u"SEGREDO"_s, 0},
        {"código inválido", false, 46, u"x"_s, u"SEGREDO"_s, 0},
        {"desconto, privilégio total", true, 9, u"7"_s, u"SEGREDO"_s, -1},
        {"desconto, sem autorização", true, 9, u"5"_s, u"SEGREDO"_s, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogos.Limpa();
        std::unique_ptr<DialogoAutorizacao> dialogo;
        if (caso.desconto) {
            auto d = std::make_unique<GLB_AUTORIZA_DESC>();
            // Set to 99 first so the check proves Autoriza wrote -1 or 0.
            estadoShell().AutorizacaoDesconto = 99;
            d->InicializaVariaveis(7, 15);
            dialogo = std::move(d);
        } else {
            auto d = std::make_unique<GLB_AUTORIZA_PROCD>();
            estadoShell().AutorizacaoProcedimento = 99;
            d->IniciaVariaveis(caso.procedimento, u"Teste"_s, 0, u"CTB_CONF"_s, 0, 0, 7);
            dialogo = std::move(d);
        }
        // The dialog's own code and password boxes are found by object name and filled as a user
        // would.
        dialogo->findChild<QLineEdit*>(u"TXT_CD_USU"_s)->setText(caso.supervisor);
        dialogo->findChild<QLineEdit*>(u"TXT_SENHA"_s)->setText(caso.senha);
        dialogo->Autoriza();
        const int16_t resposta =
            caso.desconto ? estadoShell().AutorizacaoDesconto : estadoShell().AutorizacaoProcedimento;
        EXPECT_EQ(resposta, caso.resposta);
        // A refusal shows exactly one box and an authorisation none, and the dialog's result
        // follows the same answer.
        EXPECT_EQ(dialogos.Caixas().size(), caso.resposta ? 0 : 1);
        EXPECT_EQ(dialogo->result(), caso.resposta ? QDialog::Accepted : QDialog::Rejected);
    }
}
