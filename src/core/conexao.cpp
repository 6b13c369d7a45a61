/*
 * Connects the program to its database: ConectaBanco runs the steps of Passo in order through one
 * Conectando, which keeps the INI entry's lists, the chosen index and the flags the steps share.
 * The process-wide EstadoCore receives the kind, server, names and credentials, and
 * MontaStringConexao builds the connection string and date settings from them. Each step either
 * gives the call's result or lets the next run; a thrown error goes to TrataErro, and Repetir runs
 * the same step again because the step number is not advanced. The entry is taken only while
 * TipoBanco is empty; after the open, the database is checked for the suite's table and for
 * another program's lock.
 */
#include "core/conexao.h"
#include "core/arquivo_ini.h"
#include "core/configuracao.h"
#include "core/dados.h"
#include "core/escolha_banco.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/ponteiro_tela.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString SecaoBanco = u"Banco de Dados"_s;
constexpr QChar Separador(0x00D7);   // "×", byte 0xD7 of the file

// Exit codes of the ends ConectaBanco decides.
constexpr int FimConfiguracaoInvalida = 2;
constexpr int FimSemBanco = 3;
constexpr int FimServidorMudo = 4;
constexpr int FimBancoInvalido = 5;
constexpr int FimBancoEmUso = 6;


// A table that every database of the suite holds (the forms registry, the
// first thing the program writes).
const QString TabelaDoSistema = u"GLB_FRMS"_s;

// SQLite compares upper(name) with the text as given, so the name passed must be upper case, as
// TabelaDoSistema is. PostgreSQL asks the catalog for the lower-cased name and counts a non-null
// first field as found. The other kinds fall through to a one-row select.
bool existeTabela(ado::Conexao& c, const QString& tabela)
{
    const QString tipo = EstadoDoCore().TipoBanco;
    switch (dialeto::MotorDe(tipo)) {
    case dialeto::Motor::SQLite: {
        ado::Recordset rs = c.Execute(u"SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','view') AND "
                                      u"upper(name) = "_s + dialeto::TextoSql(tabela));
        return !rs.Eof() && ParaLong(rs.Fields(0).Value()) > 0;
    }
    case dialeto::Motor::PostgreSQL: {
        ado::Recordset rs = c.Execute(dialeto::ConsultaTabelaNoCatalogo(tipo, tabela.toLower()));
        return !rs.Eof() && !EhNulo(rs.Fields(0).Value());
    }
    case dialeto::Motor::SqlServer:
    case dialeto::Motor::Oracle:
    case dialeto::Motor::DB2:
    case dialeto::Motor::Access:
    case dialeto::Motor::Outro: break;
    }
    // Any Erro from the probe, whatever its cause, counts as the table being absent.
    try {
        c.Execute(dialeto::ReescreveTop(tipo, u"SELECT TOP 1 1 FROM "_s + tabela));
        return true;
    } catch (const Erro&) {
        return false;
    }
}

// What makes the database just opened unusable for the program, in words
// that name it; empty when it holds the suite's tables. An SQLite file is
// looked at before any statement: an empty file or one of other bytes.
QString problemaDoBanco(ado::Conexao& c)
{
    const EstadoCore& e = EstadoDoCore();
    if (dialeto::MotorDe(e.TipoBanco) == dialeto::Motor::SQLite) {
        const QString arquivo = QFileInfo(e.NomeBanco).absoluteFilePath();
        QFile f(e.NomeBanco);
        QByteArray cabecalho;
        // A file that will not open leaves the header empty. The size test comes first, and
        // QFileInfo gives 0 for a file that does not exist, so a missing file is reported as
        // empty.
        if (f.open(QIODevice::ReadOnly))
            cabecalho = f.read(16);
        if (QFileInfo(e.NomeBanco).size() == 0)
            return u"O arquivo de banco de dados \""_s + arquivo + u"\" está vazio: não tem as tabelas do sistema."_s;
        // The 16 bytes include the terminating NUL of the SQLite header text; a file shorter than
        // 16 bytes fails here.
        if (cabecalho != QByteArray("SQLite format 3", 16))
            return u"O arquivo \""_s + arquivo + u"\" não é um banco de dados SQLite."_s;
        try {
            if (!existeTabela(c, TabelaDoSistema))
                return u"O banco de dados \""_s + arquivo + u"\" não tem as tabelas do sistema (tabela "_s
                    + TabelaDoSistema + u" não encontrada)."_s;
            // Another program writing to it would hold the start's first write.
            c.BeginTrans();
            c.RollbackTrans();
        } catch (const Erro& erro) {
            // A damaged file gets its own message and a read-only one passes. Any other cause,
            // BancoEmUso among them, is rethrown so that estrutura can close the connection and
            // ask Repetir or Cancelar.
            if (erro.causa() == Causa::BancoDanificado)
                return u"O arquivo de banco de dados \""_s + arquivo + u"\" está danificado."_s;
            if (erro.causa() != Causa::BancoSomenteLeitura)
                throw;
        }
        return {};
    }
    // Other kinds get only the table check, and the message names NomeBanco as given rather than a
    // path.
    if (!existeTabela(c, TabelaDoSistema))
        return u"O banco de dados \""_s + e.NomeBanco + u"\" não tem as tabelas do sistema (tabela "_s
            + TabelaDoSistema + u" não encontrada)."_s;
    return {};
}

// The database is in use by another program: Repetir or Cancelar.
bool repeteBancoEmUso()
{
    const EstadoCore& e = EstadoDoCore();
    // For SQLite the message names the absolute native path; other kinds name the database as the
    // entry gives it.
    const QString banco = dialeto::MotorDe(e.TipoBanco) == dialeto::Motor::SQLite
        ? QDir::toNativeSeparators(QFileInfo(e.NomeBanco).absoluteFilePath())
        : e.NomeBanco;
    return DialogosAtuais().Mensagem({u"Advertência "_s + VersaoPrograma(),
                                      u"O banco de dados \""_s + banco
                                          + u"\" está em uso por outro programa. Aguarde o outro programa "
                                            u"liberá-lo e clique em Repetir, ou clique em Cancelar para fechar o "
                                            u"sistema."_s,
                                      Icone::Exclamacao, Botoes::RepetirCancelar, 1})
        == respostas::Repetir;
}

// A function-local static: it is empty until DefineDialogoParametrosConexao installs a hook, and
// MostraParametrosConexao tests it before each use.
std::function<void()>& dialogoParametros()
{
    static std::function<void()> mostra;
    return mostra;
}

// The eight list keys of the entry, each split at "×".
struct Listas {
    QStringList servidor, arquivo, ambiente, usuario, senha, conexao, autentica, seguranca;
};

QStringList divide(const QString& valor)
{
    // Splitting an empty text would give one empty item; this gives none instead, so a missing key
    // counts as zero entries. "a×b" gives two.
    return valor.isEmpty() ? QStringList() : valor.split(Separador);
}

Listas leListas(const QString& ini)
{
    // Each key is read from the same section of the given INI file, and its value is split into
    // one item per database entry.
    auto le = [&](const char* chave) { return divide(LeIni(SecaoBanco, QString::fromLatin1(chave), ini)); };
    return {le("Servidor"), le("Arquivo Dados"), le("Ambiente"), le("User Name"),
            le("Password"), le("Conexao"), le("Autentica Windows"), le("Security")};
}

Erro foraDoIntervalo()
{
    return Erro(9, u"Kadrel"_s, u"Subscrito fora do intervalo"_s);
}

// Entry `indice` (from 1) of a list.
const QString& itemDe(const QStringList& lista, int32_t indice)
{
    // Entries count from 1: with ["a","b"], index 2 gives "b", while 0 or 3 throws the
    // out-of-range error.
    if (indice < 1 || indice > lista.size())
        throw foraDoIntervalo();
    return lista.at(indice - 1);
}

// Sets entry `indice` (from 1), lengthening a list that a missing key left
// short.
void poeItem(QStringList& lista, int32_t indice, const QString& valor)
{
    if (indice < 1)
        throw foraDoIntervalo();
    // Index 3 on a one-item list first appends two empty texts and then sets the third.
    while (lista.size() < indice)
        lista.append(QString());
    lista[indice - 1] = valor;
}

// The entry's credentials and "Security" written back; the file is then left
// readable by its owner only, whoever created it.
void gravaCredenciais(const Listas& l, const QString& ini)
{
    // Only these five keys are written back; Conexao, Autentica Windows and Ambiente keep whatever
    // the file holds.
    GravaIni(SecaoBanco, u"User Name"_s, l.usuario.join(Separador), ini);
    GravaIni(SecaoBanco, u"Password"_s, l.senha.join(Separador), ini);
    GravaIni(SecaoBanco, u"Arquivo Dados"_s, l.arquivo.join(Separador), ini);
    GravaIni(SecaoBanco, u"Servidor"_s, l.servidor.join(Separador), ini);
    GravaIni(SecaoBanco, u"Security"_s, l.seguranca.join(Separador), ini);
    // The permissions are applied to the local path after every write.
    QFile::setPermissions(CaminhoLocal(ini), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int16_t inteiroDoTexto(const QString& t)
{
    return ParaInteiro(QVariant(t));
}

int16_t inteiroDoValor(const QString& t)
{
    // Unlike inteiroDoTexto, the text goes through ValorNumerico before the integer conversion.
    return ParaInteiro(QVariant(ValorNumerico(t)));
}

uint8_t byteDoValor(const QString& t)
{
    const int16_t v = inteiroDoValor(t);
    // "256" or "-1" throws an overflow Erro, which ConectaBanco's handler passes to TrataErro.
    if (v < 0 || v > 255)
        throw Erro(erros::Estouro, u"Conversao"_s, u"Overflow"_s);
    return uint8_t(v);
}

QString nomeExecutavel()
{
    // The executable's name without its path and last suffix; the SQL Server password connection
    // sends it as Application Name.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

bool IniTemBanco(const QString& ArquivoIni)
{
    // A file that exists but has a blank "Nome" counts as naming no database.
    return QFileInfo::exists(CaminhoLocal(ArquivoIni))
        && !LeIni(SecaoBanco, u"Nome"_s, ArquivoIni).trimmed().isEmpty();
}

namespace {

// SQL Server through its provider or an ODBC data source, with the user's
// password or the Windows login.
QString stringSqlServer(const EstadoCore& e)
{
    // There are four cases, chosen by whether ConexaoOdbc and AutenticaWindows are zero. Both
    // zero: the provider with user and password. ODBC zero only: the provider with the Windows
    // login. Windows login zero only: an ODBC data source with user and password. Neither zero:
    // the data source alone. In the ODBC cases NomeBanco is the data source's name and the server
    // is not used.
    if (e.ConexaoOdbc == 0 && e.AutenticaWindows == 0)
        return u"Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog="_s + e.NomeBanco + u";User ID="_s
            + e.UsuarioBanco + u"; ConnectionTimeout =0 ; Network Library=DBMSSOCN;PWD="_s + e.SenhaBanco
            + u";Data Source="_s + e.ServidorBanco + u";Application Name="_s + nomeExecutavel();
    if (e.ConexaoOdbc == 0)
        return u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog="_s
            + e.NomeBanco + u";Data Source="_s + e.ServidorBanco;
    if (e.AutenticaWindows == 0)
        return u"Provider=MSDASQL.1;Password="_s + e.SenhaBanco + u";Persist Security Info=True;User ID="_s
            + e.UsuarioBanco + u";Data Source="_s + e.NomeBanco;
    return u"Provider=MSDASQL.1;Persist Security Info=False;Data Source="_s + e.NomeBanco;
}

} // namespace

bool MontaStringConexao()
{
    EstadoCore& e = EstadoDoCore();
    // MSDE and each Access version open through a provider of their own.
    const QString tipo = e.TipoBanco.trimmed().toUpper();
    // Trimming and upper-casing let " access2000" match "ACCESS2000". The date delimiter is a
    // quote unless the Access case replaces it with '#'.
    QString cs;
    QString delimitador = u"'"_s;
    QString formato;
    switch (dialeto::MotorDe(tipo)) {
    case dialeto::Motor::DB2:
        cs = u"Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Kadr_db2"_s;
        formato = u"yyyy-mm-dd"_s;
        break;
    case dialeto::Motor::SqlServer:
        if (!dialeto::EhMsde(tipo)) {
            cs = stringSqlServer(e);
            formato = u"mm/dd/yyyy"_s;
            break;
        }
        if (e.ConexaoOdbc == 0)
            cs = u"Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog="_s + e.NomeBanco + u";User ID="_s
                + e.UsuarioBanco + u";PWD="_s + e.SenhaBanco + u";Data Source="_s + e.ServidorBanco;
        else
            cs = u"Provider=MSDASQL.1;Password="_s + e.SenhaBanco + u";Persist Security Info=True;User ID="_s
                + e.UsuarioBanco + u";Data Source="_s + e.NomeBanco;
        formato = u"dd/mm/yyyy"_s;
        break;
    case dialeto::Motor::Access:
        if (tipo == u"ACCESS97") {
            cs = u"Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source="_s + e.NomeBanco;
        } else if (tipo == u"ACCESS2000") {
            if (e.SenhaBanco.isEmpty())
                cs = u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source="_s + e.NomeBanco;
            else
                cs = u"Provider=Microsoft.Jet.OLEDB.4.0;Password="_s + e.SenhaBanco + u";Data Source="_s + e.NomeBanco
                    + u";Persist Security Info=True"_s;
        } else {
            // An Access version other than these two returns before any state is set, as Outro
            // does.
            return false;
        }
        delimitador = u"#"_s;
        formato = u"mm/dd/yyyy"_s;
        break;
    case dialeto::Motor::Oracle:
        if (e.ConexaoOdbc == 0)
            cs = u"Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source="_s + e.NomeBanco
                + u";User ID="_s + e.UsuarioBanco + u";Password="_s + e.SenhaBanco + u";PLSQLRSet=1;"_s;
        else
            cs = u"Provider=MSDASQL.1;Password="_s + e.SenhaBanco + u";Persist Security Info=True;User ID="_s
                + e.UsuarioBanco + u";Data Source="_s + e.NomeBanco;
        formato = u"dd/mm/yyyy"_s;
        break;
    case dialeto::Motor::PostgreSQL:
        cs = u"Provider=MSDASQL.1;Persist Security Info=False;User ID="_s + e.UsuarioBanco + u";Data Source="_s
            + e.NomeBanco;
        formato = u"yyyy-mm-dd"_s;
        break;
    case dialeto::Motor::SQLite:
        cs = u"Provider=SQLite;Data Source="_s + e.NomeBanco;
        formato = u"yyyy-mm-dd"_s;
        break;
    case dialeto::Motor::Outro: return false;
    }
    // All four values are set together, and only after a kind matched.
    e.StringConexao = cs;
    e.DelimitadorData = delimitador;
    e.DelimitadorHora = delimitador;
    e.FormatoDataSql = formato;
    return true;
}

namespace {

// Steps of ConectaBanco; an error repeats the step that failed when the user
// answers Repetir.
enum Passo {
    // CaminhoIni is 0 and ConectaBanco goes from each step to the next with ++passo, so the order
    // of declaration is the order of running. A step added between two others runs between them,
    // and Pronto must stay last.
    CaminhoIni,
    ArquivoAusente,
    LeListas,
    TomaTipo,
    EscolheEntrada,
    TomaValores,
    Credenciais,
    JaAberta,
    TempoLimite,
    StringDoTipo,
    Abre,
    Estrutura,
    Indice,
    ParametrosEmpresa,
    Ambiente,
    Pronto,
};

} // namespace

void DefineDialogoParametrosConexao(std::function<void()> mostra)
{
    dialogoParametros() = std::move(mostra);
}

void MostraParametrosConexao()
{
    // An installed hook replaces the message entirely. Without one, the message says either to
    // check the file or that it is missing.
    if (const auto& mostra = dialogoParametros()) {
        mostra();
        return;
    }
    const QString caminho = CaminhoLocal(EstadoDoCore().ArquivoIni);
    if (QFileInfo::exists(caminho))
        MsgInconsistencia(u"Verifique os parâmetros de conexão no arquivo "_s + caminho + u'.');
    else
        MsgInconsistencia(u"Arquivo de configuração não encontrado: "_s + caminho);
}

namespace {

// One call of ConectaBanco: the state its steps share. A step that ends the
// call gives its result; the others give nothing and the next step runs.
class Conectando {
public:
    // One Conectando lives for the whole ConectaBanco call, so a step rerun by Repetir finds the
    // lists and flags the earlier steps left.
    explicit Conectando(ado::Conexao& conexao) : conexao_(conexao) {}

    std::optional<bool> executa(int passo);

private:
    void caminhoIni();
    std::optional<bool> arquivoAusente();
    void tomaTipo();
    void escolheEntrada();
    void tomaValores();
    void credenciais();
    void abre();
    void abreConexao();
    std::optional<bool> estrutura();
    void parametrosEmpresa();
    void ambiente();

    ado::Conexao& conexao_;
    // A reference to the process-wide state; what the steps put here outlives the call.
    EstadoCore& e_ = EstadoDoCore();
    Listas l_;
    bool tomando_ = false;  // this call takes the entry (the first of the process)
    uint8_t seguranca_ = 0; // the entry's "Security"
    bool abriu_ = false;    // this call opened the connection
    bool emUso_ = false;    // another program held the database at the open
};

std::optional<bool> Conectando::executa(int passo)
{
    // Only ArquivoAusente, JaAberta, StringDoTipo, Estrutura and Pronto can end the call; every
    // other step gives nullopt.
    switch (passo) {
    case CaminhoIni: caminhoIni(); break;
    case ArquivoAusente: return arquivoAusente();
    case LeListas: l_ = leListas(e_.ArquivoIni); break;
    case TomaTipo: tomaTipo(); break;
    case EscolheEntrada: escolheEntrada(); break;
    case TomaValores: tomaValores(); break;
    case Credenciais: credenciais(); break;
    case JaAberta:
        // An open connection ends the call with true. The lists were still read and, on a first
        // call, the entry taken and possibly written back.
        if (conexao_.State() == ado::adStateOpen)
            return true;
        break;
    case TempoLimite: conexao_.CommandTimeout = 0; break;
    case StringDoTipo:
        if (!MontaStringConexao()) {
            MsgInconsistencia(u"Tipo de Banco de Dados não compatível!"_s);
            return false;
        }
        break;
    case Abre: abre(); break;
    case Estrutura: return estrutura();
    case Indice:
        // With one entry or none the index is 1. With several it stays what EscolheBanco gave.
        if (l_.servidor.size() <= 1)
            e_.IndiceBanco = 1;
        break;
    case ParametrosEmpresa: parametrosEmpresa(); break;
    case Ambiente: ambiente(); break;
    case Pronto: return true;
    }
    return std::nullopt;
}

void Conectando::caminhoIni()
{
    // An alternative INI name always wins, in the Windows folder; the default name is used only
    // when no path is set, and a path already set is kept.
    if (!e_.IniAlternativo.isEmpty())
        e_.ArquivoIni = DiretorioWindows() + u'\\' + e_.IniAlternativo;
    else if (e_.ArquivoIni.trimmed().isEmpty())
        e_.ArquivoIni = DiretorioWindows() + u"\\VOPA2.INI"_s;
}

std::optional<bool> Conectando::arquivoAusente()
{
    // A file that names no database (no section, other bytes,
    // other keys) is taken for a missing one when the entry is taken.
    if (!QFileInfo::exists(CaminhoLocal(e_.ArquivoIni)) || (e_.TipoBanco.isEmpty() && !IniTemBanco(e_.ArquivoIni))) {
        DefinePonteiroTela(ponteiros::Ampulheta);
        MostraParametrosConexao();
        DefinePonteiroTela(ponteiros::Padrao);
        // Closed without a database given: nothing to open, nothing written.
        if (e_.TipoBanco.isEmpty() && !IniTemBanco(e_.ArquivoIni))
            return false;
    }
    return std::nullopt;
}

void Conectando::tomaTipo()
{
    // An empty TipoBanco marks the first call of the process. IndiceBanco is -1 until an entry is
    // chosen, and "Nome" gives the kind.
    tomando_ = e_.TipoBanco.isEmpty();
    if (tomando_) {
        e_.IndiceBanco = -1;
        e_.TipoBanco = LeIni(SecaoBanco, u"Nome"_s, e_.ArquivoIni);
    }
}

void Conectando::escolheEntrada()
{
    // A choice is asked for only when several servers are listed and the entry is being taken.
    if (!tomando_ || l_.servidor.size() <= 1)
        return;
    const qsizetype n = l_.servidor.size();
    // Every list but Ambiente must have as many items as Servidor. For example, three servers and
    // two passwords end the program.
    if (l_.arquivo.size() != n || l_.usuario.size() != n || l_.senha.size() != n || l_.conexao.size() != n
        || l_.autentica.size() != n || l_.seguranca.size() != n) {
        MsgAdvertencia(u"Alguns erros de configuração foram encontrados no arquivos de configuração "
                       u"do sistema. Favor contate o suporte técnico. O sistema irá fechar."_s);
        EncerraPrograma(FimConfiguracaoInvalida);
    }
    const QStringList linhas = LinhasEscolhaBanco(l_.servidor, l_.arquivo, l_.usuario, l_.senha, l_.conexao,
                                                  l_.seguranca);
    e_.IndiceBanco = EscolheBanco(linhas);
    // EscolheBanco gives -1 when the user chose no entry.
    if (e_.IndiceBanco == -1) {
        MsgInformacao(u"Nenhum banco foi selecionado. O sistema irá fechar."_s);
        QCoreApplication::processEvents();
        EncerraPrograma(FimSemBanco);
    }
}

void Conectando::tomaValores()
{
    if (!tomando_)
        return;
    if (l_.servidor.size() > 1) {
        // The index comes from EscolheBanco and the counts were checked, so itemDe finds each
        // item. Ambiente is read with value(), so a short list gives an empty text there.
        const int32_t i = e_.IndiceBanco;
        e_.ServidorBanco = itemDe(l_.servidor, i);
        e_.NomeBanco = itemDe(l_.arquivo, i);
        e_.AmbienteBanco = l_.ambiente.value(i - 1);
        e_.UsuarioBanco = itemDe(l_.usuario, i);
        e_.SenhaBanco = itemDe(l_.senha, i);
        e_.ConexaoOdbc = inteiroDoTexto(itemDe(l_.conexao, i));
        e_.AutenticaWindows = inteiroDoValor(itemDe(l_.autentica, i));
        seguranca_ = byteDoValor(itemDe(l_.seguranca, i));
        return;
    }
    // A single entry takes the first item of each list. A missing key leaves the state's value as
    // it was, and an empty Conexao, Autentica Windows or Security counts as 0.
    if (!l_.servidor.isEmpty())
        e_.ServidorBanco = l_.servidor.first();
    if (!l_.arquivo.isEmpty())
        e_.NomeBanco = l_.arquivo.first().trimmed();
    if (!l_.ambiente.isEmpty())
        e_.AmbienteBanco = l_.ambiente.first().trimmed();
    if (!l_.usuario.isEmpty())
        e_.UsuarioBanco = l_.usuario.first();
    if (!l_.senha.isEmpty())
        e_.SenhaBanco = l_.senha.first();
    e_.ConexaoOdbc = l_.conexao.isEmpty() || l_.conexao.first().isEmpty() ? 0 : inteiroDoTexto(l_.conexao.first());
    e_.AutenticaWindows = l_.autentica.isEmpty() ? 0 : inteiroDoValor(l_.autentica.first());
    seguranca_ = l_.seguranca.isEmpty() ? 0 : byteDoValor(l_.seguranca.first());
}

void Conectando::credenciais()
{
    if (!tomando_)
        return;
    // A non-zero "Security" means the four values are stored scrambled; they are unscrambled into
    // the state, and the file is left alone.
    if (seguranca_ != 0) {
        e_.SenhaBanco = DecodificaTexto(e_.SenhaBanco);
        e_.UsuarioBanco = DecodificaTexto(e_.UsuarioBanco);
        e_.NomeBanco = DecodificaTexto(e_.NomeBanco).trimmed();
        e_.ServidorBanco = DecodificaTexto(e_.ServidorBanco);
        return;
    }
    // A plain entry: scrambled in the file from now on. One
    // entry is entry 1, with its server given or not (SQLite needs none).
    if (l_.servidor.size() <= 1)
        e_.IndiceBanco = 1;
    // The state keeps the plain values just read, while the lists get entry i scrambled and its
    // Security set to "1". The next start then reads them as scrambled. An absent Security key
    // becomes ["1"] through poeItem.
    const int32_t i = e_.IndiceBanco;
    poeItem(l_.servidor, i, CodificaTexto(l_.servidor.value(i - 1)));
    poeItem(l_.arquivo, i, CodificaTexto(l_.arquivo.value(i - 1)));
    poeItem(l_.usuario, i, CodificaTexto(l_.usuario.value(i - 1)));
    poeItem(l_.senha, i, CodificaTexto(l_.senha.value(i - 1)));
    poeItem(l_.seguranca, i, u"1"_s);
    gravaCredenciais(l_, e_.ArquivoIni);
}

void Conectando::abre()
{
    // Only a closed connection is opened. In any other state the call goes on without opening, and
    // abriu_ stays false, so Estrutura is skipped.
    if (conexao_.State() != ado::adStateClosed)
        return;
    if (dialeto::MotorDe(e_.TipoBanco) == dialeto::Motor::PostgreSQL && !PingServidor(e_.ServidorBanco)) {
        MsgInformacao(u"Servidor nao responde."_s);
        // EncerraPrograma ends the program here, before any open is tried.
        EncerraPrograma(FimServidorMudo);
    }
    conexao_.CursorLocation = ado::adUseClient;
    try {
        abreConexao();
    } catch (const Erro& erro) {
        // Another program holds the file: the next step asks, and opens it again.
        if (erro.causa() != Causa::BancoEmUso)
            throw;
        // The connection is not open here, but abriu_ is still set, so Estrutura asks the user
        // before anything reads the database.
        emUso_ = true;
    }
    abriu_ = true;
}

void Conectando::abreConexao()
{
    // The suite's PostgreSQL text names the user only: the entry's password goes
    // beside it, so that the data source's own never stands in for it.
    const bool senhaAParte = dialeto::MotorDe(e_.TipoBanco) == dialeto::Motor::PostgreSQL;
    conexao_.Open(e_.StringConexao, QString(), senhaAParte ? e_.SenhaBanco : QString());
}

// A file or database that is not the suite's: one message and the end,
// rather than an error at every statement of the start.
std::optional<bool> Conectando::estrutura()
{
    // Nothing is checked when this call did not open the connection.
    if (!abriu_)
        return std::nullopt;
    QString problema;
    // A short wait for another program's lock, then the question.
    const int tempo = std::exchange(conexao_.CommandTimeout, EsperaBancoNoInicio());
    // In the first round emUso is the flag abre left, and it is cleared for later rounds. A round
    // that meets BancoEmUso, from the open or from problemaDoBanco's transaction, closes the
    // connection and asks again. Repetir reopens in the next round, while Cancelar ends the
    // program on a first call or gives false otherwise.
    for (bool emUso = std::exchange(emUso_, false);; emUso = false) {
        if (!emUso) {
            try {
                // Repetir opens the file again: an earlier version's is converted before anything reads it.
                if (conexao_.State() == ado::adStateClosed)
                    abreConexao();
                problema = problemaDoBanco(conexao_);
                break;
            } catch (const Erro& erro) {
                if (erro.causa() != Causa::BancoEmUso) {
                    conexao_.CommandTimeout = tempo;
                    throw;
                }
            }
        }
        conexao_.Close();
        if (!repeteBancoEmUso()) {
            if (tomando_)
                EncerraPrograma(FimBancoEmUso);
            return false;
        }
    }
    conexao_.CommandTimeout = tempo;
    // A problem closes the connection and ends the program. The message names the INI key to check
    // and the file's native path.
    if (!problema.isEmpty()) {
        conexao_.Close();
        MsgInconsistencia(problema
                          + u" Verifique o parâmetro \"Arquivo Dados\" da seção \"Banco de "
                            u"Dados\" do arquivo "_s
                          + QDir::toNativeSeparators(CaminhoLocal(e_.ArquivoIni)) + u". O sistema irá fechar."_s);
        EncerraPrograma(FimBancoInvalido);
    }
    return std::nullopt;
}

void Conectando::parametrosEmpresa()
{
    const QString form = u"MDI_MENU"_s;
    const QString usuarioCfg = BuscaParametro(form, u"ACESSO_USUARIO_BANCO_DE_DADOS"_s, 0);
    // Only the password parameter is stored scrambled; the other three are compared and written as
    // read.
    const QString senhaCfg = DecodificaTexto(BuscaParametro(form, u"ACESSO_SENHA_BANCO_DE_DADOS"_s, 0));
    const QString servidorCfg = BuscaParametro(form, u"ACESSO_SERVIDOR_BANCO_DE_DADOS"_s, 0);
    const QString nomeCfg = BuscaParametro(form, u"ACESSO_NOME_BANCO_DE_DADOS"_s, 0);

    // The company's credentials replace the entry in use when they
    // differ from it; they take effect at the next start.
    const int32_t i = e_.IndiceBanco;
    // The entry's lists hold scrambled values: they were read that way, or credenciais scrambled
    // them. They are unscrambled for the comparison.
    const QString servidor = DecodificaTexto(l_.servidor.value(i - 1));
    const QString arquivo = DecodificaTexto(l_.arquivo.value(i - 1));
    const QString usuario = DecodificaTexto(l_.usuario.value(i - 1));
    const QString senha = DecodificaTexto(l_.senha.value(i - 1));
    // Nothing is replaced while the company's password is blank. Otherwise any difference in the
    // four trimmed values rewrites entry i scrambled, with Security "1"; the state is not changed.
    if (!senhaCfg.trimmed().isEmpty()
        && (senhaCfg.trimmed() != senha.trimmed() || usuarioCfg.trimmed() != usuario.trimmed()
            || servidorCfg.trimmed() != servidor.trimmed() || nomeCfg.trimmed() != arquivo.trimmed())) {
        poeItem(l_.servidor, i, CodificaTexto(servidorCfg.trimmed()));
        poeItem(l_.arquivo, i, CodificaTexto(nomeCfg.trimmed()));
        poeItem(l_.usuario, i, CodificaTexto(usuarioCfg.trimmed()));
        poeItem(l_.senha, i, CodificaTexto(senhaCfg));
        poeItem(l_.seguranca, i, u"1"_s);
        gravaCredenciais(l_, e_.ArquivoIni);
    }
}

void Conectando::ambiente()
{
    // Only when the whole Ambiente key is empty, across all its entries, is the environment looked
    // up.
    if (!l_.ambiente.join(Separador).isEmpty())
        return;
    // The current company's NM_FANT with its blanks removed in the SQL REPLACE. It is written to
    // the key as one value, so the key then holds a single item.
    const QVariant nome = BuscaValorCampo(u"PRC_EMP"_s, u" REPLACE(NM_FANT,' ','')"_s,
                                          u"CD_EMP="_s + QString::number(e_.EmpresaAtual));
    e_.AmbienteBanco = EhVazio(nome) ? QString() : TextoPadrao(nome);
    GravaIni(SecaoBanco, u"Ambiente"_s, e_.AmbienteBanco, e_.ArquivoIni);
}

} // namespace

int& EsperaBancoNoInicio()
{
    // The wait starts at 3 seconds. The reference lets callers change it, and estrutura swaps it
    // into CommandTimeout.
    static int segundos = 3;
    return segundos;
}

bool ConectaBanco(ado::Conexao& ConexaoAdo)
{
    Conectando conectando(ConexaoAdo);
    int passo = CaminhoIni;
    for (;;) {
        // An error thrown inside a step leaves passo where it was; the state that earlier steps
        // put in conectando is kept for the retry.
        try {
            if (const std::optional<bool> fim = conectando.executa(passo))
                return *fim;
            ++passo;
        } catch (const std::exception& falha) {
            // An exception that is not an Erro is reported through ErroAtual().
            const Erro* erro = dynamic_cast<const Erro*>(&falha);
            int16_t solicitaConexao = 0;
            const OpcoesErro opcoes{.repetir = true,
                                    .conexao = true,
                                    .solicitaConexao = &solicitaConexao,
                                    .tela = QString()};
            if (!TrataErro(erro ? *erro : ErroAtual(), opcoes))
                return false;
            // When the user asked for the connection parameters, the dialog is shown and the call
            // gives true, whether or not a connection is open.
            if (solicitaConexao == -1) {
                MostraParametrosConexao();
                return true;
            }
            // Repetir: the step that failed runs again.
        }
    }
}

} // namespace kadrel
