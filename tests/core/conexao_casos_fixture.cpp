// End-to-end cases of the connection from the INI file, run on every engine.
#include "conexao_ini.h"
#include "support/filhos.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/trata_erro.h"
#include "platform/texto.h"
#include "core/configuracao.h"
#include "core/datas_sql.h"
#include "shell/escolha_banco.h"
#include "platform/dialeto.h"
#include "platform/pastas.h"
#include "platform/widgets/grade_flex.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {
// Joins the values of several database entries inside one key, as in Servidor=outro×server. It is
// the character the INI test writes as × and finds stored as one byte.
const QString Sep = QString(QChar(0x00D7));

} // namespace

// One plain entry connects as entry 1 with the yyyy-mm-dd format and a quote as date delimiter.
// Its four credentials are rewritten scrambled with Security=1, and the file's access is narrowed
// to its owner. A later start reads the scrambled values back to the same plain ones.
TEST_P(ConexaoIniMotores, EntradaSimplesEmbaralhadaNoArquivoEReaproveitadaNoProximoInicio)
{
    const EntradaIni plana = entradaDoBanco();
    escreveEntrada(plana);
    // Read for others is added first, so the later permission check shows the connection removed
    // it.
    QFile::setPermissions(caminhoIni(), QFile::permissions(caminhoIni()) | QFileDevice::ReadOther);

    ASSERT_TRUE(conecta());
    EstadoCore& e = EstadoDoCore();
    EXPECT_EQ(e.ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(e.IndiceBanco, 1);
    EXPECT_EQ(e.ServidorBanco, plana.servidor);
    EXPECT_EQ(e.NomeBanco, plana.arquivo);
    EXPECT_EQ(e.UsuarioBanco, plana.usuario);
    EXPECT_EQ(e.SenhaBanco, plana.senha);
    EXPECT_EQ(e.FormatoDataSql, u"yyyy-mm-dd"_s);
    EXPECT_EQ(e.DelimitadorData, u"'"_s);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());

    // The four credentials now stand scrambled in the file, marked so.
    EXPECT_EQ(chaveIni(u"Servidor"_s), CodificaTexto(plana.servidor));
    EXPECT_EQ(chaveIni(u"Arquivo Dados"_s), CodificaTexto(plana.arquivo));
    EXPECT_EQ(chaveIni(u"User Name"_s), CodificaTexto(plana.usuario));
    EXPECT_EQ(chaveIni(u"Password"_s), CodificaTexto(plana.senha));
    EXPECT_NE(chaveIni(u"Password"_s), plana.senha);
    EXPECT_EQ(chaveIni(u"Security"_s), u"1"_s);
    // Written by hand readable by all, left readable by its owner only.
    const auto outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(caminhoIni()) & outros, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(caminhoIni()) & QFileDevice::ReadOwner);

    // The next start reads the scrambled entry.
    e.ConexaoBanco->Close();
    // Closing and resetting the core state makes the second conecta read the INI again, since a
    // call on an open connection does not rebuild anything.
    ReiniciaEstadoCore();
    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(EstadoDoCore().SenhaBanco, plana.senha);
    EXPECT_EQ(EstadoDoCore().NomeBanco, plana.arquivo);
    // The Password value is unchanged, so an entry already marked scrambled is not scrambled
    // twice.
    EXPECT_EQ(chaveIni(u"Password"_s), CodificaTexto(plana.senha));
}

// With no Security key, the entry is taken as plain: it is scrambled and Security=1 is added.
TEST_P(ConexaoIniMotores, SemSecurityNoArquivoAEntradaTambemEEmbaralhada)
{
    const EntradaIni plana = entradaDoBanco();
    escreveIni({{u"Nome"_s, plana.nome},
                {u"Servidor"_s, plana.servidor},
                {u"Arquivo Dados"_s, plana.arquivo},
                {u"User Name"_s, plana.usuario},
                {u"Password"_s, plana.senha}});
    ASSERT_TRUE(conecta());
    EXPECT_EQ(chaveIni(u"Security"_s), u"1"_s);
    EXPECT_EQ(chaveIni(u"User Name"_s), CodificaTexto(plana.usuario));
}

// A lower-case Nome still opens and picks the same date format; TipoBanco keeps the case the file
// gave.
TEST_P(ConexaoIniMotores, NomeEmMinusculasConectaComoOTipoEmMaiusculas)
{
    EntradaIni plana = entradaDoBanco();
    plana.nome = plana.nome.toLower();
    escreveEntrada(plana);
    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().TipoBanco, plana.nome);
    EXPECT_EQ(EstadoDoCore().FormatoDataSql, u"yyyy-mm-dd"_s);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
}

// Every key holds two entries joined by Sep. The selector lists server|file for each entry, and
// answer 2 opens the second. Only the chosen entry's values are scrambled and flagged; the first
// entry stays as written.
TEST_P(ConexaoIniMotores, VariasEntradasOEscolhidoNoSeletorEAbertoEOSoEleEmbaralhado)
{
    const EntradaIni real = entradaDoBanco();
    const QString outroArquivo = pastas.windows() + u"/nenhum.db"_s;
    escreveIni({{u"Nome"_s, real.nome},
                {u"Servidor"_s, u"outro"_s + Sep + real.servidor},
                {u"Arquivo Dados"_s, outroArquivo + Sep + real.arquivo},
                {u"Ambiente"_s, u"A"_s},
                {u"User Name"_s, u"u1"_s + Sep + real.usuario},
                {u"Password"_s, u"p1"_s + Sep + real.senha},
                {u"Conexao"_s, u"0"_s + Sep + u"0"_s},
                {u"Autentica Windows"_s, u"0"_s + Sep + u"0"_s},
                {u"Security"_s, u"0"_s + Sep + u"0"_s}});

    QStringList linhasVistas;
    int larguraSenha = -1;
    // The handler reads the selector's grid when that form is shown modally and ignores every
    // other modal form.
    dialogos.AoMostrarModal([&](const QString& nome) {
        auto* escolha = qobject_cast<EscolhaBanco*>(FormAberto(nome));
        if (!escolha)
            return;
        GradeFlex* grade = escolha->findChild<GradeFlex*>(u"Grid_Bancos"_s);
        for (int l = 1; l < grade->Rows(); ++l)
            linhasVistas << grade->TextMatrix(l, 0) + u'|' + grade->TextMatrix(l, 1);
        // A column width under 1 means the password column is not visible in the selector.
        larguraSenha = grade->ColWidth(3);
    });
    dialogos.RespondeModal(QString::fromLatin1(EscolhaBanco::Nome), 2);

    ASSERT_TRUE(conecta());
    EXPECT_EQ(linhasVistas, (QStringList{u"outro|"_s + outroArquivo, real.servidor + u'|' + real.arquivo}));
    EXPECT_LT(larguraSenha, 1);
    EXPECT_EQ(EstadoDoCore().IndiceBanco, 2);
    EXPECT_EQ(EstadoDoCore().NomeBanco, real.arquivo);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(chaveIni(u"Servidor"_s), u"outro"_s + Sep + CodificaTexto(real.servidor));
    EXPECT_EQ(chaveIni(u"Password"_s), u"p1"_s + Sep + CodificaTexto(real.senha));
    // Security holds one flag per entry, and only the opened entry's flag turns to 1.
    EXPECT_EQ(chaveIni(u"Security"_s), u"0"_s + Sep + u"1"_s);
}

// Company keys in PRC_EMP_CONFIG are written into the INI for the next start. The user name is
// trimmed, so ' novo_usuario ' becomes novo_usuario, and all four keys are scrambled. The
// connection just opened still holds the entry's own password.
TEST_P(ConexaoIniMotores, ChavesDaEmpresaSubstituemAEntradaSemMexerNaConexaoAberta)
{
    const EntradaIni plana = entradaDoBanco();
    escreveEntrada(plana);
    // The password row is stored in the table already scrambled, while the other three rows are
    // plain. All four end up in the INI in the same scrambled form.
    executaNoBanco(u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES "
            u"(0, 'ACESSO_USUARIO_BANCO_DE_DADOS', ' novo_usuario '), "
            u"(0, 'ACESSO_SENHA_BANCO_DE_DADOS', "_s + dialeto::TextoSql(CodificaTexto(u"nova senha"_s)) + u"), "
            u"(0, 'ACESSO_SERVIDOR_BANCO_DE_DADOS', 'servidor2'), "
            u"(0, 'ACESSO_NOME_BANCO_DE_DADOS', 'banco2')"_s);

    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_EQ(EstadoDoCore().SenhaBanco, plana.senha);
    EXPECT_EQ(chaveIni(u"Servidor"_s), CodificaTexto(u"servidor2"_s));
    EXPECT_EQ(chaveIni(u"Arquivo Dados"_s), CodificaTexto(u"banco2"_s));
    EXPECT_EQ(chaveIni(u"User Name"_s), CodificaTexto(u"novo_usuario"_s));
    EXPECT_EQ(chaveIni(u"Password"_s), CodificaTexto(u"nova senha"_s));
    EXPECT_EQ(chaveIni(u"Security"_s), u"1"_s);
}

// An empty Ambiente takes the company's trade name from PRC_EMP with its spaces removed, so 'Loja
// do Centro' gives LojadoCentro. The name is then written back to the INI.
TEST_P(ConexaoIniMotores, AmbienteVazioTomaONomeFantasiaDaEmpresaSemBrancos)
{
    const EntradaIni plana = entradaDoBanco();
    escreveEntrada(plana);
    executaNoBanco(u"INSERT INTO PRC_EMP (CD_EMP, NM_FANT) VALUES (0, 'Loja do Centro')"_s);
    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().AmbienteBanco, u"LojadoCentro"_s);
    EXPECT_EQ(chaveIni(u"Ambiente"_s), u"LojadoCentro"_s);
}

TEST_P(ConexaoIniMotores, ChamadaComAConexaoAbertaNaoRefazAStringDeConexao)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    // The marker value survives the second call, which shows that ConectaBanco on an open
    // connection leaves StringConexao alone.
    EstadoDoCore().StringConexao = u"intocada"_s;
    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().StringConexao, u"intocada"_s);
}

// BuscaParametro records a key once per form in GLB_CHAVE_FRM. It matches the form name in any
// case and trims the key. A form missing from GLB_FRMS records nothing but still gets the value.
// The branch comes back as FilialAtual, 3, in every case.
TEST_P(ConexaoIniMotores, BuscaParametroRegistraAChaveUmaVezPorTela)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    executaNoBanco(u"INSERT INTO GLB_FRMS (CD_FRM, NM_FRM) VALUES (7, 'CTB_EXP_LANCTO_CONT')"_s);
    executaNoBanco(u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'CHAVE_COM_VALOR', 'abc')"_s);
    EstadoDoCore().EmpresaAtual = 1;
    EstadoDoCore().FilialAtual = 3;

    struct Caso {
        QString form, chave, esperado;
    } casos[] = {
        {u"CTB_EXP_LANCTO_CONT"_s, u"CHAVE_COM_VALOR"_s, u"abc"_s},
        {u"ctb_exp_lancto_cont"_s, u"CHAVE_COM_VALOR"_s, u"abc"_s},   // second call: nothing more recorded
        {u"CTB_EXP_LANCTO_CONT"_s, u" CHAVE_SEM_LINHA "_s, QString()},
        {u"TELA_SEM_REGISTRO"_s, u"CHAVE_COM_VALOR"_s, u"abc"_s},
    };
    for (const Caso& c : casos) {
        int32_t filial = 0;
        EXPECT_EQ(BuscaParametro(c.form, c.chave, 0, filial), c.esperado) << c.form.toStdString();
        EXPECT_EQ(filial, 3);
    }
    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT CD_FRM, CD_CHAVE, TIPO_PARAMETRO FROM GLB_CHAVE_FRM ORDER BY CD_CHAVE"_s);
    QStringList linhas;
    for (; !r.Eof(); r.MoveNext())
        linhas << r.Fields(0).Value().toString() + u'|' + r.Fields(1).Value().toString() + u'|'
                + r.Fields(2).Value().toString();
    // Four calls leave two rows. The lower-case repeat adds nothing, TELA_SEM_REGISTRO has no form
    // code, and CHAVE_SEM_LINHA is stored trimmed.
    EXPECT_EQ(linhas, (QStringList{u"7|CHAVE_COM_VALOR|0"_s, u"7|CHAVE_SEM_LINHA|0"_s}));
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

// GravaConfiguracao inserts a user's setting once and then updates it. The form name matches in
// any case, and ' sim ' is stored trimmed and upper-cased as SIM. User 2 reads nothing.
TEST_P(ConexaoIniMotores, ConfiguracaoPorUsuarioInsereUmaVezEDepoisAltera)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    EXPECT_EQ(LeConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s), QString());
    EXPECT_TRUE(GravaConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s, u"1"_s));
    EXPECT_EQ(LeConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s), u"1"_s);
    EXPECT_TRUE(GravaConfiguracao(1, u"Ctb_Exp_Lancto_Cont"_s, u"CHK_CNT_REDUZIDA"_s, u" sim "_s));
    EXPECT_EQ(LeConfiguracao(1, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s), u"SIM"_s);
    EXPECT_EQ(LeConfiguracao(2, u"CTB_EXP_LANCTO_CONT"_s, u"CHK_CNT_REDUZIDA"_s), QString());

    ado::Recordset r = EstadoDoCore().ConexaoBanco->Execute(u"SELECT COUNT(*) FROM GLB_KADREL_SETTING"_s);
    // A single row after two saves shows that the second save updated the first.
    EXPECT_EQ(r.Fields(0).Value().toInt(), 1);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

} // namespace kadrel::teste

namespace kadrel::teste {

TEST_P(ConexaoIniMotores, DataEHoraDoServidorEmHoraLocal)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(FormataDataBanco(), u"'"_s + hoje.toString(u"yyyy-MM-dd"_s) + u"'"_s);
    // Passing std::nullopt with -1 gives the date as dd/MM/yyyy with no quotes, unlike the default
    // quoted yyyy-MM-dd.
    EXPECT_EQ(FormataDataBanco(std::nullopt, -1), hoje.toString(u"dd/MM/yyyy"_s));
    const QString hora = FormataHoraBanco();
    ASSERT_TRUE(hora.startsWith(u'\'') && hora.endsWith(u'\'')) << hora.toStdString();
    const QDateTime lida = QDateTime::fromString(hora.mid(1, hora.size() - 2), u"yyyy-MM-dd hh:mm:ss"_s);
    ASSERT_TRUE(lida.isValid()) << hora.toStdString();
    // Five seconds of slack cover the time the call takes and any drift between the server and the
    // local clock.
    EXPECT_LE(std::abs(lida.secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace kadrel::teste

namespace kadrel::teste {

TEST_P(ConexaoIniMotores, ServidorDadoPorNomeEResolvidoAntesDoPing)
{
    EntradaIni entrada = entradaDoBanco();
    entrada.servidor = u"localhost"_s;
    escreveEntrada(entrada);
    ASSERT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
}

// A NULL value returns empty after showing GLB_ERR_SIST once. REPETIR is scripted but not offered,
// so the form appears only once.
TEST_P(ConexaoIniMotores, BuscaParametroComValorNuloMostraOErroSoComCancelar)
{
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    executaNoBanco(u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (0, 'CHAVE_NULA', NULL)"_s);
    dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"REPETIR"_s);   // not offered: nothing is repeated
    EXPECT_EQ(BuscaParametro(u"MDI_MENU"_s, u"CHAVE_NULA"_s), QString());
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
}

} // namespace kadrel::teste

namespace kadrel::teste {

// A save whose connection the server drops: the read inside its transaction
// fails with its dialog, nothing is reconnected under the transaction, nothing
// is stored; the next command reopens the connection.
TEST_P(ConexaoIniMotores, ASaveAcrossALostConnectionStoresNothing)
{
    // Only PostgreSQL gives a server session that another connection can end.
    if (GetParam() != MotorTeste::PostgreSQL)
        GTEST_SKIP() << "a server connection to drop";
    escreveEntrada(entradaDoBanco());
    ASSERT_TRUE(conecta());
    auto& e = EstadoDoCore();
    e.EmpresaAtual = 1;
    executaNoBanco(u"CREATE TABLE T_GRAVA (ID INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(60))"_s);
    const auto valor = [&](const QString& sql) {
        ado::Recordset r = e.ConexaoBanco->Execute(sql);
        return r.Eof() ? QVariant() : r.Fields(0).Value();
    };
    const QString pid = TextoPadrao(valor(u"SELECT pg_backend_pid()"_s));
    // The insert of ID 1 runs inside an open transaction, so losing the session must lose it too.
    e.ConexaoBanco->BeginTrans();
    InsereRegistro(u"T_GRAVA"_s, {u"ID"_s, u"NM"_s}, {u"1"_s, u"'UM'"_s});
    {
        ado::Conexao outra;
        outra.AbreComo(e.ConexaoBanco->abertura());
        // A second connection opened with the same settings ends this session's backend by its
        // pid.
        outra.Execute(u"SELECT pg_terminate_backend("_s + pid + u')');
        outra.Close();
    }
    bool terminou = false;
    try {
        GravaRegistro(u"T_GRAVA"_s, u"ID = 2"_s, {u"ID"_s}, {u"2"_s}, {u"NM"_s}, {u"'DOIS'"_s});
    } catch (const Erro& erro) {
        terminou = true;
        // TrataErro with desfazTransacao returns false: the dialog is shown and the transaction
        // level falls to 0, with no reconnect under the transaction.
        EXPECT_FALSE(TrataErro(erro, {.desfazTransacao = true}));
    }
    EXPECT_TRUE(terminou);
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    EXPECT_EQ(e.ConexaoBanco->NivelTransacao(), 0);
    // The next command runs on a new connection and finds nothing stored.
    ado::Recordset rs;
    EXPECT_FALSE(SelecionaRegistros(rs, u"T_GRAVA"_s, u"ID"_s));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    // The new backend pid shows that the command ran on a reopened connection, where neither ID 1
    // nor ID 2 was stored.
    EXPECT_NE(TextoPadrao(valor(u"SELECT pg_backend_pid()"_s)), pid);
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
}

} // namespace kadrel::teste
