/*
 * Tests for the core's database connection layer. They cover the connection string and date
 * settings built for each database type, how ConectaBanco reads the INI file, and the dialogs or
 * program end that follow a bad file or a failed open. They also cover the text scrambler,
 * dotted-address conversion, ping and the database-choice list and grid. The fixture resets the
 * shared core state around each test and writes the INI file under a temporary Windows folder.
 * Scripted dialogs record every box and form, and the simulated end turns a program exit into a
 * ProgramaEncerrado exception.
 */
#include "conexao_ini.h"
#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "shell/escolha_banco.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "platform/esquema.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/widgets/grade_flex.h"
#include "support/pastas_temporarias.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::ConexaoIniMotores;
using kadrel::teste::PastasTemporarias;

// Runs the parameterized ConexaoIniMotores cases on SQLite only, with NomeMotor naming each
// instance.
INSTANTIATE_TEST_SUITE_P(SQLite, ConexaoIniMotores, ::testing::Values(kadrel::teste::MotorTeste::SQLite),
                         kadrel::teste::NomeMotor);

namespace {

// Joins several entries inside one INI value: the tests with two databases put it between the
// first and second value of each key.
const QString Sep = QString(QChar(0x00D7));

// All state lives in the global EstadoDoCore, so it is reset before each test and again after, or
// one test's connection settings would leak into the next.
class Conexao : public ::testing::Test {
protected:
    void SetUp() override { ReiniciaEstadoCore(); }
    void TearDown() override
    {
        // Drops any connection-parameters hook a test installed, since those lambdas capture the
        // test's locals by reference.
        DefineDialogoParametrosConexao({});
        ReiniciaEstadoCore();
    }
    // The default INI path; the missing-file test shows ConectaBanco looks for exactly this file
    // when no alternative is set.
    QString ini() const { return pastas.windows() + u"/VOPA2.INI"_s; }
    // The text is stored as Windows-1252 bytes, so accented values reach the file in that
    // encoding.
    void escreve(const QString& texto) { PastasTemporarias::Escreve(ini(), ParaWindows1252(texto)); }
    // Connects the core's one shared connection object, the same one the other core calls use.
    bool conecta() { return ConectaBanco(*EstadoDoCore().ConexaoBanco); }

    PastasTemporarias pastas;
    // Records every message box and form shown and hands out queued answers to modal forms.
    DialogosRoteirizados dialogos;
    // Turns the program's end into a thrown ProgramaEncerrado, so tests can catch it and go on.
    EncerramentoSimulado fim;
};

// Each row gives a type, the ODBC and Windows-authentication flags and a password, then the
// string, delimiter and SQL date format expected. For example, ACCESS2000 with an empty password
// omits Password and keeps Persist Security Info=False. The lowercase "postgresql" row shows the
// type is matched without regard to case.
TEST_F(Conexao, StringDeConexaoEDatasDeCadaTipo)
{
    struct Caso {
        const char* tipo;
        int16_t odbc, windows;
        const char* senha;
        QString esperada;
        const char* delimitador;
        const char* formato;
    } casos[] = {
        {"DB2", 0, 0, "pw", u"Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Kadr_db2"_s, "'", "yyyy-mm-dd"},
        {"MSDE", 0, 0, "pw", u"Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=BANCO;User ID=usu;PWD=pw;Data Source=srv"_s, "'", "dd/mm/yyyy"},
        {"MSDE", 1, 0, "pw", u"Provider=MSDASQL.1;Password=pw;Persist Security Info=True;User ID=usu;Data Source=BANCO"_s, "'", "dd/mm/yyyy"},
        {"SQL SERVER", 0, 0, "pw", u"Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=BANCO;User ID=usu; ConnectionTimeout =0 ; Network Library=DBMSSOCN;PWD=pw;Data Source=srv;Application Name=core_tests"_s, "'", "mm/dd/yyyy"},
        {"SQL SERVER", 0, 1, "pw", u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=BANCO;Data Source=srv"_s, "'", "mm/dd/yyyy"},
        {"SQL SERVER", 1, 0, "pw", u"Provider=MSDASQL.1;Password=pw;Persist Security Info=True;User ID=usu;Data Source=BANCO"_s, "'", "mm/dd/yyyy"},
        {"SQL SERVER", 1, 1, "pw", u"Provider=MSDASQL.1;Persist Security Info=False;Data Source=BANCO"_s, "'", "mm/dd/yyyy"},
        {"ACCESS97", 0, 0, "pw", u"Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=BANCO"_s, "#", "mm/dd/yyyy"},
        {"ACCESS2000", 0, 0, "", u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=BANCO"_s, "#", "mm/dd/yyyy"},
        {"ACCESS2000", 0, 0, "pw", u"Provider=Microsoft.Jet.OLEDB.4.0;Password=pw;Data Source=BANCO;Persist Security Info=True"_s, "#", "mm/dd/yyyy"},
        {"ORACLE", 0, 0, "pw", u"Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source=BANCO;User ID=usu;Password=pw;PLSQLRSet=1;"_s, "'", "dd/mm/yyyy"},
        {"ORACLE", 1, 0, "pw", u"Provider=MSDASQL.1;Password=pw;Persist Security Info=True;User ID=usu;Data Source=BANCO"_s, "'", "dd/mm/yyyy"},
        {"POSTGRESQL", 0, 0, "pw", u"Provider=MSDASQL.1;Persist Security Info=False;User ID=usu;Data Source=BANCO"_s, "'", "yyyy-mm-dd"},
        {"postgresql", 1, 1, "pw", u"Provider=MSDASQL.1;Persist Security Info=False;User ID=usu;Data Source=BANCO"_s, "'", "yyyy-mm-dd"},
        {"SQLITE", 0, 0, "pw", u"Provider=SQLite;Data Source=BANCO"_s, "'", "yyyy-mm-dd"},
    };
    for (const Caso& c : casos) {
        // Resets per row so a field set by the previous row cannot reach this one.
        ReiniciaEstadoCore();
        EstadoCore& e = EstadoDoCore();
        e.TipoBanco = QString::fromLatin1(c.tipo);
        e.ConexaoOdbc = c.odbc;
        e.AutenticaWindows = c.windows;
        e.ServidorBanco = u"srv"_s;
        e.NomeBanco = u"BANCO"_s;
        e.UsuarioBanco = u"usu"_s;
        e.SenhaBanco = QString::fromLatin1(c.senha);
        // Labels failures with type and flags, e.g. "MSDE 1/0".
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.odbc) + "/" + std::to_string(c.windows));
        ASSERT_TRUE(MontaStringConexao());
        EXPECT_EQ(e.StringConexao, c.esperada);
        EXPECT_EQ(e.DelimitadorData, QString::fromLatin1(c.delimitador));
        // The time delimiter equals the date delimiter for every type listed.
        EXPECT_EQ(e.DelimitadorHora, QString::fromLatin1(c.delimitador));
        EXPECT_EQ(e.FormatoDataSql, QString::fromLatin1(c.formato));
    }
    // A type with no branch makes MontaStringConexao return false.
    EstadoDoCore().TipoBanco = u"FOXPRO"_s;
    EXPECT_FALSE(MontaStringConexao());
}

TEST_F(Conexao, TipoDesconhecidoAvisaERetornaFalso)
{
    // A readable file naming an unsupported type is refused with one warning, and the connection
    // stays closed.
    escreve(u"[Banco de Dados]\r\nNome=FOXPRO\r\nServidor=x\r\nSecurity=1\r\n"_s);
    EXPECT_FALSE(conecta());
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"Tipo de Banco de Dados não compatível!"_s);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateClosed);
}

TEST_F(Conexao, VariasEntradasComContagensDiferentesEncerramOPrograma)
{
    // Most keys hold two entries, but Password holds one. This count mismatch is a configuration
    // error: one exclamation box, then the program ends.
    escreve(u"[Banco de Dados]\r\nNome=SQLITE\r\nServidor=a"_s + Sep + u"b\r\nArquivo Dados=x"_s + Sep
            + u"y\r\nUser Name=u"_s + Sep + u"v\r\nPassword=p\r\nConexao=0"_s + Sep + u"0\r\nAutentica Windows=0"_s
            + Sep + u"0\r\nSecurity=0"_s + Sep + u"0\r\n"_s);
    try {
        conecta();
        // Reached only if conecta returned instead of ending the program.
        FAIL() << "the program went on";
    } catch (const ProgramaEncerrado&) {
    }
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Exclamacao);
    EXPECT_EQ(dialogos.Caixas()[0].texto,
              u"Alguns erros de configuração foram encontrados no arquivos de configuração do sistema. "
              u"Favor contate o suporte técnico. O sistema irá fechar."_s);
    // The choice form is never opened when the counts disagree.
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

TEST_F(Conexao, NenhumBancoEscolhidoEncerraOPrograma)
{
    // Every key holds two entries, so the counts agree and the EscolhaBanco form opens. With no
    // answer queued, nothing is chosen and the program ends after one box.
    escreve(u"[Banco de Dados]\r\nNome=SQLITE\r\nServidor=a"_s + Sep + u"b\r\nArquivo Dados=x"_s + Sep
            + u"y\r\nUser Name=u"_s + Sep + u"v\r\nPassword=p"_s + Sep + u"q\r\nConexao=0"_s + Sep
            + u"0\r\nAutentica Windows=0"_s + Sep + u"0\r\nSecurity=0"_s + Sep + u"0\r\n"_s);
    EXPECT_THROW(conecta(), ProgramaEncerrado);
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{QString::fromLatin1(EscolhaBanco::Nome)});
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"Nenhum banco foi selecionado. O sistema irá fechar."_s);
}

TEST_F(Conexao, ArquivoAusenteMostraOsParametrosDeConexaoAntesDeLer)
{
    // Without the dialog: the missing file is named, and with no database
    // given nothing more is tried (no error dialog, no file written).
    EXPECT_FALSE(conecta());
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"Arquivo de configuração não encontrado: "_s + ini());
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ini()));

    // With the dialog: reading goes on with what it wrote.
    ReiniciaEstadoCore();
    // Clears the first half's recorded box so the second half starts counting from zero.
    dialogos.Limpa();
    const QString arquivo = pastas.windows() + u"/novo.db"_s;
    // A real SQLite file with the test schema, so the entry the hook writes can actually open.
    esquema::CriaBancoSQLite(arquivo, teste::TextoEsquema());
    int mostrado = 0;
    // Stands in for the connection-parameters dialog: it writes an SQLite entry into the INI path
    // ConectaBanco just set in ArquivoIni. The server and file are stored scrambled with
    // Security=1, and ConectaBanco then reads them back.
    DefineDialogoParametrosConexao([&] {
        ++mostrado;
        GravaIni(u"Banco de Dados"_s, u"Nome"_s, u"SQLITE"_s, EstadoDoCore().ArquivoIni);
        GravaIni(u"Banco de Dados"_s, u"Servidor"_s, CodificaTexto(u"localhost"_s), EstadoDoCore().ArquivoIni);
        GravaIni(u"Banco de Dados"_s, u"Arquivo Dados"_s, CodificaTexto(arquivo), EstadoDoCore().ArquivoIni);
        GravaIni(u"Banco de Dados"_s, u"Security"_s, u"1"_s, EstadoDoCore().ArquivoIni);
    });
    EXPECT_TRUE(conecta());
    EXPECT_EQ(mostrado, 1);
    // NomeBanco holds the plain path, so the scrambled value was decoded on read.
    EXPECT_EQ(EstadoDoCore().NomeBanco, arquivo);
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    // Closes the open SQLite file before the temporary folders are removed.
    EstadoDoCore().ConexaoBanco->Close();
}

// Whatever the INI file holds, the start never stops on error 9: a SQLite
// entry without a server starts; a file that names no database takes the road
// of a missing one (the connection parameters, then the entry they wrote).
TEST_F(Conexao, QualquerIniLevaAoBancoOuAosParametrosDeConexao)
{
    const QString arquivo = pastas.windows() + u"/k.db"_s;
    esquema::CriaBancoSQLite(arquivo, teste::TextoEsquema());
    // 4096 deterministic bytes from (i*7919+13)%251: i=0 gives 13, i=1 gives 7932%251 = 151.
    QByteArray aleatorios(4096, 0);
    for (int i = 0; i < aleatorios.size(); ++i)
        aleatorios[i] = char((i * 7919 + 13) % 251);
    const struct {
        const char* caso;
        QByteArray bytes;
        // True where the file names no usable database, so the hook must run once and supply the
        // entry.
        bool parametros;   // the connection parameters are shown
    } casos[] = {
        {"SQLite entry, empty server", ParaWindows1252(u"[Banco de Dados]\r\nNome=SQLITE\r\nServidor=\r\nArquivo Dados="_s
                                                       + arquivo + u"\r\nSecurity=0\r\n"_s), false},
        {"SQLite entry, no server key", ParaWindows1252(u"[Banco de Dados]\r\nNome=SQLITE\r\nArquivo Dados="_s + arquivo
                                                        + u"\r\n"_s), false},
        {"known and unknown keys", ParaWindows1252(u"[Banco de Dados]\r\nNome=SQLITE\r\nCor=azul\r\nArquivo Dados="_s
                                                   + arquivo + u"\r\nTamanho=3\r\n"_s), false},
        {"no section", ParaWindows1252(u"[Outros Parametros]\r\nGerar Log Consulta=0\r\n"_s), true},
        {"unknown keys only", ParaWindows1252(u"[Banco de Dados]\r\nCor=azul\r\nTamanho=3\r\n"_s), true},
        {"random bytes", aleatorios, true},
        {"empty file", QByteArray(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ReiniciaEstadoCore();
        dialogos.Limpa();
        // Overwrites the INI with this case's raw bytes, bypassing the encoding step in escreve.
        PastasTemporarias::Escreve(ini(), c.bytes);
        int mostrado = 0;
        DefineDialogoParametrosConexao([&] {
            ++mostrado;
            GravaIni(u"Banco de Dados"_s, u"Nome"_s, u"SQLITE"_s, EstadoDoCore().ArquivoIni);
            GravaIni(u"Banco de Dados"_s, u"Arquivo Dados"_s, CodificaTexto(arquivo), EstadoDoCore().ArquivoIni);
            GravaIni(u"Banco de Dados"_s, u"Security"_s, u"1"_s, EstadoDoCore().ArquivoIni);
        });
        EXPECT_TRUE(conecta());
        // The hook runs exactly once when the file lacks an entry, and never when it already names
        // the SQLite file.
        EXPECT_EQ(mostrado, c.parametros ? 1 : 0);
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.FormsMostrados().join(u',').toStdString();
        // On success no box appears; the message lists their texts if one does.
        EXPECT_TRUE(dialogos.Caixas().isEmpty()) << dialogos.Textos().join(u'|').toStdString();
        // A single entry is always entry 1.
        EXPECT_EQ(EstadoDoCore().IndiceBanco, 1);
        EXPECT_EQ(EstadoDoCore().NomeBanco, arquivo);
        EXPECT_EQ(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
        EstadoDoCore().ConexaoBanco->Close();
    }
    // The entry without a server starts again from the file it left.
    ReiniciaEstadoCore();
    // Rewrites the empty-server file and connects twice in a row. Whatever the first connection
    // left in the file still leads to the same database.
    PastasTemporarias::Escreve(ini(), ParaWindows1252(u"[Banco de Dados]\r\nNome=SQLITE\r\nServidor=\r\nArquivo Dados="_s
                                                      + arquivo + u"\r\nSecurity=0\r\n"_s));
    ASSERT_TRUE(conecta());
    EstadoDoCore().ConexaoBanco->Close();
    ReiniciaEstadoCore();
    EXPECT_TRUE(conecta());
    EXPECT_EQ(EstadoDoCore().NomeBanco, arquivo);
    EstadoDoCore().ConexaoBanco->Close();
}

TEST_F(Conexao, IniAlternativoENomeadoACadaChamada)
{
    // The alternative name replaces ArquivoIni on every call, even when ArquivoIni already holds
    // another path.
    EstadoDoCore().IniAlternativo = u"LOJA2.INI"_s;
    EstadoDoCore().ArquivoIni = u"/outro/VOPA2.INI"_s;
    EXPECT_FALSE(conecta());
    // ArquivoIni is joined to the Windows folder with a backslash, while the box names the
    // temporary folder with a forward slash.
    EXPECT_EQ(EstadoDoCore().ArquivoIni, DiretorioWindows() + u"\\LOJA2.INI"_s);
    EXPECT_EQ(dialogos.Caixas()[0].texto,
              u"Arquivo de configuração não encontrado: "_s + pastas.windows() + u"/LOJA2.INI"_s);
}

// A database that cannot be opened: the error dialog answers as the user did.
TEST_F(Conexao, FalhaAoAbrirPassaPeloDialogoDeErro)
{
    // Answers queued for the GLB_ERR_SIST error form. CANCELAR returns false. CONEXAO opens the
    // parameters hook once and returns true. REPETIR tries the open again, which fails again and
    // shows the form a second time before CANCELAR.
    struct Caso {
        QStringList respostas;
        bool resultado;
        int parametros;
    } casos[] = {
        {{u"CANCELAR"_s}, false, 0},
        {{u"CONEXAO"_s}, true, 1},
        {{u"REPETIR"_s, u"CANCELAR"_s}, false, 0},
    };
    for (const Caso& c : casos) {
        ReiniciaEstadoCore();
        dialogos.Limpa();
        // The data file sits in a folder that does not exist, so every open attempt fails.
        escreve(u"[Banco de Dados]\r\nNome=SQLITE\r\nServidor=x\r\nArquivo Dados="_s + pastas.windows()
                + u"/nao/existe/k.db\r\nPassword=segredo\r\nSecurity=0\r\n"_s);
        int parametros = 0;
        DefineDialogoParametrosConexao([&] { ++parametros; });
        // Answers are consumed in order, one per time the error form is shown.
        for (const QString& r : c.respostas)
            dialogos.RespondeModal(u"GLB_ERR_SIST"_s, r);
        SCOPED_TRACE(c.respostas.join(u',').toStdString());
        EXPECT_EQ(conecta(), c.resultado);
        EXPECT_EQ(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s), c.respostas.size());
        EXPECT_EQ(parametros, c.parametros);
        // Even the CONEXAO case leaves the connection not open, since this hook writes nothing.
        EXPECT_NE(EstadoDoCore().ConexaoBanco->State(), ado::adStateOpen);
    }
}

TEST_F(Conexao, ServidorPostgreSqlQueNaoRespondeEncerraOPrograma)
{
    // A .invalid host never resolves, so the server check fails. The program shows one information
    // box and ends with a nonzero code.
    escreve(u"[Banco de Dados]\r\nNome=POSTGRESQL\r\nServidor=servidor.invalid\r\nArquivo Dados=dsn\r\n"
            u"User Name=u\r\nPassword=p\r\nSecurity=0\r\n"_s);
    try {
        conecta();
        FAIL() << "the program went on";
    } catch (const ProgramaEncerrado& f) {
        EXPECT_NE(f.codigo, 0);
    }
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"Servidor nao responde."_s);
    EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Informacao);
}

// Every text must survive CodificaTexto then DecodificaTexto unchanged and keep its length. Any
// character the scrambler changes must not become whitespace, a quote, the entry separator or a
// code below 0x21, since INI reading would trim or split on those.
TEST(Embaralhador, DesfazOQueFazEMantemOComprimento)
{
    const QString textos[] = {
        QString(), u"a"_s, u"kadrel"_s, u"Senha Forte!123"_s, u"  espaços  "_s, u"ção×ÿ€"_s,
        u"aspas \" e ' ficam"_s, u"~}|{zyxwvutsrqponmlkjihgfedcba`_^]\\[ZYX"_s, u"C:\\Dados\\kadrel.db"_s,
    };
    for (const QString& t : textos) {
        const QString c = CodificaTexto(t);
        EXPECT_EQ(c.size(), t.size()) << t.toStdString();
        EXPECT_EQ(DecodificaTexto(c), t) << t.toStdString();
        // Nothing the INI file would trim or split appears where it was not.
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar o = t.at(i), n = c.at(i);
            if (o != n) {
                EXPECT_FALSE(n.isSpace() || n == u'"' || n == u'\'' || n == QChar(0x00D7) || n.unicode() < 0x21)
                    << t.toStdString();
            }
        }
    }
    // Scrambling must alter at least this text, or values would be stored in plain form.
    EXPECT_NE(CodificaTexto(u"kadrel"_s), u"kadrel"_s);
    // Files and stored passwords hold texts scrambled this way: it never changes.
    EXPECT_EQ(CodificaTexto(u"kadrel"_s), u"|f$}h&"_s);
    EXPECT_EQ(DecodificaTexto(u"|f$}h&"_s), u"kadrel"_s);
}

TEST(EnderecoParaLong, PrimeiraParteNoByteMaisBaixo)
{
    struct Caso {
        const char* texto;
        quint32 esperado;
    } casos[] = {
        {"127.0.0.1", 0x0100007F},
        {"192.168.0.10", 0x0A00A8C0},
        {"255.255.255.255", 0xFFFFFFFF},
        {"10.0.0", 0},
        {"1.2.3.4.5", 0},
        {"servidor", 0},
        {"", 0},
        {"1.2.3.256", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quint32(EnderecoParaLong(QString::fromLatin1(c.texto))), c.esperado) << c.texto;
}

// Relies on a working loopback: both the address and the name answer, while an empty host or one
// that cannot resolve does not.
TEST(PingServidor, RespondeNoLoopbackPorEnderecoOuNome)
{
    EXPECT_TRUE(PingServidor(u"127.0.0.1"_s));
    EXPECT_TRUE(PingServidor(u"localhost"_s));
    EXPECT_FALSE(PingServidor(QString()));
    EXPECT_FALSE(PingServidor(u"servidor.invalid"_s));
}

TEST(EscolhaBanco, LinhasDescodificamServidorEBancoSoOndeSecurityE1)
{
    // Six parallel lists (server, database, user, password, then two flags) become one tab-joined
    // line per entry with a trailing tab. Only the row whose last flag is 1 has server and
    // database decoded; the other passes through as given.
    const QStringList linhas = LinhasEscolhaBanco(
        {CodificaTexto(u"srv1"_s), u"srv2"_s}, {CodificaTexto(u"banco1"_s), u"banco2"_s}, {u"u1"_s, u"u2"_s},
        {u"p1"_s, u"p2"_s}, {u"0"_s, u"1"_s}, {u"1"_s, u"0"_s});
    EXPECT_EQ(linhas, (QStringList{u"srv1\tbanco1\tu1\tp1\t0\t1\t"_s, u"srv2\tbanco2\tu2\tp2\t1\t0\t"_s}));
}

TEST(EscolhaBanco, GradeMostraUmaLinhaPorEntradaSemSenhaEDevolveALinhaEscolhida)
{
    EscolhaBanco escolha({u"a\tb\tu\tsegredo\t0\t0\t"_s, u"c\td\tv\toutro\t0\t1\t"_s});
    auto* grade = escolha.findChild<GradeFlex*>(u"Grid_Bancos"_s);
    ASSERT_NE(grade, nullptr);
    // One header row plus one row per entry gives 3.
    EXPECT_EQ(grade->Rows(), 3);
    EXPECT_EQ(grade->TextMatrix(1, 0), u"a"_s);
    EXPECT_EQ(grade->TextMatrix(2, 1), u"d"_s);
    // Column 3 holds the password and is kept narrower than one unit, hiding it.
    EXPECT_LT(grade->ColWidth(3), 1);
    // No row counts as chosen until Escolhe runs.
    EXPECT_EQ(escolha.IndiceEscolhido(), -1);
    // Grid row 2 is the second entry, since row 0 is the header.
    grade->setCurrentCell(2, 0);
    escolha.Escolhe();
    EXPECT_EQ(escolha.IndiceEscolhido(), 2);
}

TEST(EscolhaBanco, WithoutTheFormTheAnswerByItsNameIsTheChosenRow)
{
    // Restores the installed choice form even if an assertion fails, since the test removes it.
    const auto volta = qScopeGuard([] { InstalaEscolhaBanco(); });
    DefineDialogoEscolhaBanco(nullptr);
    DialogosRoteirizados dialogos;
    // With no form installed, the queued answer for this name is taken as the chosen row.
    dialogos.RespondeModal(QString::fromLatin1(NomeEscolhaBanco), 2);
    // With two lines the answer 2 comes back; with one line the call returns -1. Both calls are
    // still recorded as shown.
    EXPECT_EQ(EscolheBanco({u"a\tb\t"_s, u"c\td\t"_s}), 2);
    EXPECT_EQ(EscolheBanco({u"a\tb\t"_s}), -1);
    EXPECT_EQ(dialogos.FormsMostrados(), (QStringList(2, QString::fromLatin1(NomeEscolhaBanco))));
}

} // namespace
