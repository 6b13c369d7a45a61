#include "platform/ado.h"
#include "platform/ado_interno.h"
#include "platform/espera_bloqueio.h"
#include "platform/esquema.h"
#include "platform/procedimentos.h"
#include "platform/sqlite_funcoes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <atomic>
#include <mutex>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace kadrel::ado {

namespace {

std::atomic<int> contadorConexoes{0};

QString origemDe(const Conexao::Interno& d)
{
    return d.db.isValid() ? d.db.driverName() : QStringLiteral("ado");
}

// "k=v;k=v": keys without case and surrounding blanks; values trimmed but passwords.
QHash<QString, QString> chavesDe(const QString& cs)
{
    QHash<QString, QString> chaves;
    for (const QString& par : cs.split(u';')) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString chave = par.left(igual).trimmed().toLower();
        QString valor = par.mid(igual + 1);
        if (chave != u"password" && chave != u"pwd")
            valor = valor.trimmed();
        chaves.insert(chave, valor);
    }
    return chaves;
}

QString chave(const QHash<QString, QString>& c, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (c.contains(QLatin1String(n)))
            return c.value(QLatin1String(n));
    return {};
}

// A value of an ODBC connection string, braced when it holds separators.
QString valorOdbc(const QString& v)
{
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=') || v != v.trimmed())
        return u'{' + QString(v).replace(u"}"_s, u"}}"_s) + u'}';
    return v;
}

SQLHANDLE handleOdbc(const QVariant& h)
{
    // Qt hands ODBC handles over as a void* (SQLHANDLE).
    if (!h.isValid() || (h.typeName() != QByteArrayLiteral("SQLHANDLE") && h.typeName() != QByteArrayLiteral("void*")))
        return nullptr;
    return *static_cast<const SQLHANDLE*>(h.constData());
}

// The state of the connection's first diagnostic record (after a failed commit); empty when it has none.
QString estadoOdbc(SQLHANDLE hdbc)
{
    SQLCHAR estado[6] = {};
    SQLINTEGER nativo = 0;
    SQLSMALLINT n = 0;
    if (!hdbc || !SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, estado, &nativo, nullptr, 0, &n)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(estado));
}

QString infoOdbc(SQLHANDLE hdbc, SQLUSMALLINT tipo)
{
    SQLCHAR buf[256] = {};
    SQLSMALLINT n = 0;
    if (!hdbc || !SQL_SUCCEEDED(SQLGetInfo(hdbc, tipo, buf, sizeof buf, &n)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(buf));
}

int progressoSqlite(void* p)
{
    auto* d = static_cast<Conexao::Interno*>(p);
    return d->comPrazo && std::chrono::steady_clock::now() > d->prazo ? 1 : 0;
}

int numeroPorSqlState(const QString& estado)
{
    if (estado == u"22003")
        return erros::EstouroNumerico;
    if (estado.startsWith(u"08"))
        return erros::FalhaGeral;
    if (estado == u"57014" || estado == u"55P03" || estado == u"HYT00" || estado == u"HYT01")
        return erros::TempoEsgotado;
    return erros::ErroComando;
}

Causa causaPorSqlState(const QString& estado)
{
    if (estado == u"55P03" || estado == u"40P01")
        return Causa::BancoEmUso;
    if (estado == u"25006")
        return Causa::BancoSomenteLeitura;
    if (estado == u"53100")
        return Causa::DiscoCheio;
    if (estado == u"57P01")
        return Causa::ConexaoEncerrada;
    if (estado.startsWith(u"08") || estado == u"57P03")
        return Causa::ServidorInacessivel;
    return Causa::Nenhuma;
}

Causa causaSqlite(int codigo, int numeroErrno, const QString& arquivo)
{
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Causa::BancoEmUso;
    case SQLITE_READONLY:
        return Causa::BancoSomenteLeitura;
    case SQLITE_FULL:
        return Causa::DiscoCheio;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Causa::BancoDanificado;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
        const Causa c = CausaDeFalhaEmArquivo(numeroErrno, arquivo);
        return c == Causa::PastaSomenteLeitura || c == Causa::ArquivoSomenteLeitura ? Causa::BancoSomenteLeitura : c;
    }
    default:
        return Causa::Nenhuma;
    }
}

// A statement that names a table the database lacks, as each engine words it:
// the error then names the table.
void marcaTabelaInexistente(ErroProvedor& p)
{
    static const QRegularExpression padroes[] = {
        QRegularExpression(QStringLiteral("no such table: ([\\w.#$]+)")),
        QRegularExpression(QStringLiteral("relation \"([^\"]+)\" does not exist")),
        QRegularExpression(QStringLiteral("Invalid object name '([^']+)'")),
    };
    if (p.causa != Causa::Nenhuma)
        return;
    for (const QRegularExpression& padrao : padroes) {
        const QRegularExpressionMatch m = padrao.match(p.Description);
        if (m.hasMatch()) {
            p.causa = Causa::TabelaInexistente;
            p.nomes = {m.captured(1).toUpper()};
            return;
        }
    }
}

std::atomic<int> esperasBloqueio{0};

// The one wait of a run: how many are alive, and where the wait ends
// (steady-clock nanoseconds; 0 while nobody has waited yet).
std::atomic<int> esperasUnicas{0};
std::atomic<qint64> fimEsperaUnica{0};

qint64 emNanos(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The end of a wait that would end at `fim` on its own: inside a run, the
// run's one end, fixed by the first wait (at most the bound without time-out).
std::chrono::steady_clock::time_point fimDaEspera(std::chrono::steady_clock::time_point agora,
                                                  std::chrono::steady_clock::time_point fim, bool fixa)
{
    if (esperasUnicas.load() == 0)
        return fim;
    fim = std::min(fim, agora + std::chrono::seconds(EsperaBloqueioSemTempoLimite()));
    qint64 comum = fimEsperaUnica.load();
    if (comum == 0 && fixa && fimEsperaUnica.compare_exchange_strong(comum, emNanos(fim)))
        return fim;
    if (comum == 0)
        return fim;
    return std::min(fim, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(comum)));
}

// Another program holds the lock: wait up to the statement's limit, letting
// the windows repaint when this is the interface's thread (no input is
// taken: the statement is still running under it).
int aguardaBloqueio(void* p, int tentativas)
{
    auto* d = static_cast<Conexao::Interno*>(p);
    const auto agora = std::chrono::steady_clock::now();
    if (tentativas == 0)
        d->fimEspera = fimDaEspera(agora, agora + std::chrono::seconds(d->esperaBloqueio), d->esperaDeComando);
    if (agora >= d->fimEspera)
        return 0;
    PintaDuranteEspera();
    QThread::msleep(15);
    return 1;
}

// PostgreSQL refused a lock after its wait: the run's one wait is over.
void notaBloqueioRecusado(const QList<ErroProvedor>& itens)
{
    if (esperasUnicas.load() == 0)
        return;
    for (const auto& p : itens)
        if (p.SQLState == u"55P03") {
            qint64 nada = 0;
            fimEsperaUnica.compare_exchange_strong(nada, emNanos(std::chrono::steady_clock::now()));
        }
}

} // namespace

EsperaUnicaBloqueio::EsperaUnicaBloqueio()
{
    if (esperasUnicas.fetch_add(1) == 0)
        fimEsperaUnica = 0;
}

EsperaUnicaBloqueio::~EsperaUnicaBloqueio()
{
    if (esperasUnicas.fetch_sub(1) == 1)
        fimEsperaUnica = 0;
}

void EsperaUnicaBloqueio::Recomeca()
{
    fimEsperaUnica = 0;
}

int& EsperaBloqueioSemTempoLimite()
{
    static int segundos = 60;
    return segundos;
}

int& EsperaBloqueioNaAbertura()
{
    static int segundos = 1;
    return segundos;
}

int& EsperaBloqueioNaConversao()
{
    static int segundos = 5;
    return segundos;
}

bool OrigemDoProvedor(const QString& origem)
{
    return origem == u"ado" || QSqlDatabase::drivers().contains(origem);
}

bool EsperandoBloqueio()
{
    return esperasBloqueio > 0;
}

void PintaDuranteEspera()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    ++esperasBloqueio;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --esperasBloqueio;
}

// The names of installed ODBC drivers (unixODBC's list).
QStringList DriversOdbc()
{
    QStringList nomes;
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return nomes;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR desc[256], attr[1024];
    SQLSMALLINT nd = 0, na = 0;
    SQLUSMALLINT direcao = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direcao, desc, sizeof desc, &nd, attr, sizeof attr, &na))) {
        nomes << QString::fromUtf8(reinterpret_cast<const char*>(desc));
        direcao = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return nomes;
}

QString Conexao::Interno::semSenha(QString texto) const
{
    for (const QString& s : segredos)
        if (!s.isEmpty())
            texto.replace(s, QStringLiteral("****"));
    static const QRegularExpression pwd(QStringLiteral("((?:PWD|Password)\\s*=)[^;]*"),
                                        QRegularExpression::CaseInsensitiveOption);
    texto.replace(pwd, QStringLiteral("\\1****"));
    return texto;
}

Conexao::Conexao() : d_(std::make_unique<Interno>())
{
    RegistraTiposValor();
    // Without TZ the C library looks at /etc/localtime again for every local
    // time it converts, which dominated reading a recordset with dates. Naming
    // the same zone file once keeps the zone and drops the repeated look-ups.
    static std::once_flag tz;
    std::call_once(tz, [] {
        if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
            qputenv("TZ", ":/etc/localtime");
    });
}

Conexao::~Conexao()
{
    try {
        Close();
    } catch (...) {
    }
}

int Conexao::State() const
{
    return d_->aberta ? adStateOpen : adStateClosed;
}

std::optional<Motor> Conexao::motor() const
{
    return d_->aberta ? d_->motor : std::nullopt;
}

QSqlDatabase Conexao::banco() const
{
    return d_->db;
}

int Conexao::NivelTransacao() const
{
    return d_->nivelTransacao;
}

std::atomic<int>& TransacoesAbertas()
{
    static std::atomic<int> abertas{0};
    return abertas;
}

int ConexoesEmTransacao()
{
    return TransacoesAbertas();
}

namespace {
struct GanchosDono {
    std::function<quint64()> dono;
    std::function<void(quint64, quint64)> deOutro;
    std::function<void()> mudanca;
};
GanchosDono& ganchosDono()
{
    static GanchosDono g;
    return g;
}
} // namespace

void DefineDonoAtual(std::function<quint64()> dono)
{
    ganchosDono().dono = std::move(dono);
}

quint64 DonoAtual()
{
    const auto& f = ganchosDono().dono;
    return f ? f() : 0;
}

void DefineAoTerminarDeOutro(std::function<void(quint64, quint64)> aviso)
{
    ganchosDono().deOutro = std::move(aviso);
}

void DefineAoMudarTransacoes(std::function<void()> aviso)
{
    ganchosDono().mudanca = std::move(aviso);
}

void AvisaMudancaTransacoes()
{
    if (const auto& f = ganchosDono().mudanca)
        f();
}

quint64 Conexao::DonoTransacao() const
{
    return d_->nivelTransacao > 0 ? d_->dono : 0;
}

bool Conexao::TransacaoDoAtual() const
{
    return d_->nivelTransacao == 0 || d_->dono == 0 || d_->dono == DonoAtual();
}

[[noreturn]] void Conexao::Interno::falha(Erros& erros, int numero, const QString& descricao, Causa causa,
                                          QStringList nomes)
{
    ErroProvedor e;
    e.Number = numero;
    e.Description = semSenha(descricao);
    e.Source = origemDe(*this);
    e.causa = causa;
    e.nomes = std::move(nomes);
    erros.Append(e);
    throw Erro(e.Number, e.Source, e.Description, e.causa, e.nomes);
}

namespace {

// The Qt driver a provider opens through and the connection texts it tries, in order.
struct Alvos {
    QString driverQt;
    QStringList tentativas; // ODBC connection texts tried in order
};

Alvos alvosDoProvedor(Conexao::Interno& d, Erros& erros, const QHash<QString, QString>& c, const QString& fonte,
                      const QString& usuario, const QString& senha)
{
    const QString provedor = chave(c, {"provider"}).toLower();
    Alvos alvos;
    if (provedor == u"sqlite") {
        if (fonte.isEmpty() || !QFileInfo(fonte).isFile())
            d.falha(erros, erros::FalhaGeral,
                    QStringLiteral("Arquivo de banco de dados não encontrado: \"%1\".").arg(fonte),
                    Causa::BancoInexistente, {QFileInfo(fonte).absoluteFilePath()});
        alvos.driverQt = QStringLiteral("QSQLITE");
        alvos.tentativas << fonte;
    } else if (provedor.startsWith(u"msdasql")) {
        if (fonte.isEmpty())
            d.falha(erros, erros::FalhaGeral, QStringLiteral("Fonte de dados ODBC não informada."));
        alvos.driverQt = QStringLiteral("QODBC");
        // The data source's name alone: Qt's driver adds the user and the password given
        // (UID, PWD), which the driver takes over the data source's own. A keyword text
        // here would reach the driver as "DSN=DSN=...", a source that does not exist.
        alvos.tentativas << fonte;
    } else if (provedor.startsWith(u"sqloledb")) {
        alvos.driverQt = QStringLiteral("QODBC");
        QString servidor = fonte, porta = QStringLiteral("1433");
        if (const qsizetype v = servidor.indexOf(u','); v >= 0) {
            porta = servidor.mid(v + 1).trimmed();
            servidor = servidor.left(v).trimmed();
        }
        const QString driverTds = qEnvironmentVariable("KADREL_TDS_DRIVER", QStringLiteral("FreeTDS"));
        QString cs = u"DRIVER={"_s + driverTds + u"};SERVER="_s + valorOdbc(servidor) + u";PORT="_s + porta
            + u";DATABASE="_s + valorOdbc(chave(c, {"initial catalog", "database"}))
            + u";TDS_Version=7.4;ClientCharset=UTF-8;"_s;
        if (chave(c, {"integrated security", "trusted_connection"}).compare(u"sspi", Qt::CaseInsensitive) == 0
            || chave(c, {"integrated security", "trusted_connection"}).compare(u"yes", Qt::CaseInsensitive) == 0)
            cs += u"Trusted_Connection=Yes;"_s;
        else
            cs += u"UID="_s + valorOdbc(usuario) + u";PWD="_s + valorOdbc(senha) + u';';
        alvos.tentativas << cs;
    } else if (provedor.startsWith(u"oraoledb")) {
        QString driverOracle;
        for (const QString& n : DriversOdbc())
            if (n.contains(u"oracle", Qt::CaseInsensitive))
                driverOracle = n;
        if (driverOracle.isEmpty())
            d.falha(erros, erros::FalhaGeral,
                    QStringLiteral("Não há driver ODBC do Oracle instalado neste computador."));
        alvos.driverQt = QStringLiteral("QODBC");
        alvos.tentativas << u"DRIVER={"_s + driverOracle + u"};DBQ="_s + valorOdbc(fonte) + u";UID="_s
                + valorOdbc(usuario) + u";PWD="_s + valorOdbc(senha) + u';';
    } else if (provedor.startsWith(u"microsoft.jet")) {
        d.falha(erros, erros::FalhaGeral,
                QStringLiteral("Bancos de dados Access não podem ser abertos neste sistema."));
    } else {
        d.falha(erros, erros::FalhaGeral,
                QStringLiteral("Provedor de banco de dados não suportado: \"%1\".").arg(chave(c, {"provider"})));
    }
    return alvos;
}

// A login the server refused for its user or password (SQLSTATE 28000 or 28P01).
bool recusaSenha(const QSqlError& e)
{
    const QString texto = e.nativeErrorCode() + u' ' + e.databaseText() + u' ' + e.driverText();
    return texto.contains(u"28P01") || texto.contains(u"28000")
        || texto.contains(u"password authentication failed", Qt::CaseInsensitive)
        || texto.contains(u"Login failed for user", Qt::CaseInsensitive);
}

// A login that found no server to answer it (stopped, unreachable): SQLSTATE
// 08001, or the words the drivers give it.
bool semServidor(const QSqlError& e)
{
    static const QRegularExpression palavras(
        QStringLiteral("08001|08S01|Connection refused|could not connect|connection to server|No route to host|"
                       "Network is unreachable|server closed the connection|Unable to connect|Login timeout"),
        QRegularExpression::CaseInsensitiveOption);
    return palavras.match(e.nativeErrorCode() + u' ' + e.databaseText() + u' ' + e.driverText()).hasMatch();
}

// The first text that opens becomes the connection; the refused password, else the last refusal, is the error.
void abrePrimeiro(Conexao::Interno& d, Erros& erros, const Alvos& alvos, const QString& usuario, const QString& senha,
                  int prazoLogin)
{
    const QString& driverQt = alvos.driverQt;
    QString ultimoErro;
    // A refused password is what the user must hear of, whatever the later texts tried answer.
    QString senhaRecusada;
    bool servidorMudo = false;
    for (const QString& alvo : alvos.tentativas) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driverQt, d.nome);
            if (!db.isValid()) {
                ultimoErro = QStringLiteral("O driver %1 do Qt não está instalado.").arg(driverQt);
            } else {
                db.setDatabaseName(alvo);
                if (driverQt == u"QODBC") {
                    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(prazoLogin));
                    if (!alvo.contains(u'=')) {
                        db.setUserName(usuario);
                        db.setPassword(senha);
                    }
                }
                if (db.open()) {
                    d.db = db;
                    break;
                }
                const QSqlError e = db.lastError();
                ultimoErro = e.databaseText().trimmed().isEmpty() ? e.driverText() : e.databaseText().trimmed();
                if (senhaRecusada.isEmpty() && recusaSenha(e))
                    senhaRecusada = ultimoErro;
                servidorMudo = semServidor(e);
            }
        }
        QSqlDatabase::removeDatabase(d.nome);
    }
    if (d.db.isValid() && d.db.isOpen())
        return;
    if (!senhaRecusada.isEmpty())
        d.falha(erros, erros::FalhaGeral, senhaRecusada, Causa::SenhaRecusada, {usuario});
    d.falha(erros, erros::FalhaGeral, ultimoErro, servidorMudo ? Causa::ServidorInacessivel : Causa::Nenhuma);
}

// SQLite's file brought up to date and its handlers and functions set.
void preparaSqlite(Conexao& conexao, Conexao::Interno& d, Erros& erros, const QString& fonte)
{
    const QVariant h = d.db.driver()->handle();
    if (h.isValid() && h.typeName() == QByteArrayLiteral("sqlite3*"))
        d.sqlite = *static_cast<sqlite3* const*>(h.constData());
    if (!d.sqlite)
        return;
    // The look for an earlier version waits for another program's lock as it
    // always has; the open's other looks (the file's size) wait little; each
    // statement then waits its command time-out.
    d.esperaBloqueio = EsperaBloqueioNaConversao();
    d.esperaDeComando = false;
    sqlite3_busy_handler(d.sqlite, aguardaBloqueio, &d);
    try {
        esquema::ConverteSQLiteAnterior(d.sqlite, fonte);
    } catch (const Erro& e) {
        d.sqlite = nullptr; // closed untouched: no statistics written into the file
        conexao.Close();
        d.falha(erros, e.numero(), e.descricao(), e.causa(), e.nomes());
    }
    d.esperaBloqueio = EsperaBloqueioNaAbertura();
    sqlite3_progress_handler(d.sqlite, 10000, progressoSqlite, &d);
    sqlite::RegistraFuncoes(d.sqlite);
    sqlite::DimensionaCache(d.sqlite);
}

// The engine behind an ODBC connection, by the name its driver gives.
Motor motorOdbc(Conexao::Interno& d)
{
    const QString sgbd = infoOdbc(handleOdbc(d.db.driver()->handle()), SQL_DBMS_NAME);
    if (sgbd.contains(u"PostgreSQL", Qt::CaseInsensitive))
        return Motor::PostgreSQL;
    if (sgbd.contains(u"SQL Server", Qt::CaseInsensitive))
        return Motor::SqlServer;
    if (sgbd.contains(u"Oracle", Qt::CaseInsensitive))
        return Motor::Oracle;
    return Motor::Outro;
}

} // namespace

void Conexao::Open(const QString& connectionString, const QString& userId, const QString& password, int)
{
    erros_.Clear();
    if (d_->aberta)
        d_->falha(erros_, erros::FalhaGeral, QStringLiteral("A operação não é permitida com a conexão aberta."));
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;
    const auto c = chavesDe(ConnectionString);
    const QString fonte = chave(c, {"data source", "dsn"});
    const QString usuario = !userId.isEmpty() ? userId : chave(c, {"user id", "uid"});
    const QString senha = !password.isEmpty() ? password : chave(c, {"password", "pwd"});
    d_->segredos = {senha};
    d_->textoConexao = ConnectionString;
    d_->usuario = userId;
    d_->senha = password;
    d_->irma = false;
    d_->nome = QStringLiteral("kadrel_ado_%1").arg(++contadorConexoes);

    // The provider chooses the engine.
    const Alvos alvos = alvosDoProvedor(*d_, erros_, c, fonte, usuario, senha);
    abrePrimeiro(*d_, erros_, alvos, usuario, senha, ConnectionTimeout);

    d_->aberta = true;
    d_->nivelTransacao = 0;
    d_->timeoutAplicado = -1;
    d_->bloqueioAplicado = -1;
    d_->textoUtf8 = -1;
    d_->procedimentosServidor.clear();
    if (alvos.driverQt == u"QSQLITE") {
        d_->motor = Motor::SQLite;
        preparaSqlite(*this, *d_, erros_, fonte);
    } else {
        d_->motor = motorOdbc(*d_);
        // Selects are read from cursors (consultaOdbc): planned, as a plain
        // select is, for all their rows, so a select without an order of its
        // own hands its rows over as it did when read whole.
        if (d_->motor == Motor::PostgreSQL)
            QSqlQuery(d_->db).exec(QStringLiteral("SET cursor_tuple_fraction = 1"));
    }
}

Conexao::Abertura Conexao::abertura() const
{
    return {ConnectionString, d_->usuario, d_->senha, ConnectionTimeout};
}

void Conexao::AbreComo(const Abertura& a)
{
    ConnectionTimeout = a.prazoLogin;
    Open(a.connectionString, a.usuario, a.senha);
    d_->irma = true;
    // Its pages come through the system's file cache, which the first one's map
    // shares: a map of its own would count the same pages again in the
    // process, a cache the size of the first one's would hold them twice. Half
    // a megabyte keeps the upper pages of the indexes it walks and reads as
    // fast as more would, where a run's four such connections would otherwise
    // each fill megabytes on a big month; a sort larger than it goes to a
    // temporary file.
    if (d_->sqlite)
        sqlite3_exec(d_->sqlite, "PRAGMA mmap_size = 0; PRAGMA cache_size = -512", nullptr, nullptr, nullptr);
}

void Conexao::Close()
{
    if (!d_->aberta)
        return;
    if (d_->nivelTransacao > 0) {
        // Closing (a lost connection, the program's end) is no command's rollback.
        d_->dono = 0;
        try {
            RollbackTrans();
        } catch (...) {
        }
    }
    d_->liberaPreparadas();
    if (d_->sqlite) {
        sqlite3_progress_handler(d_->sqlite, 0, nullptr, nullptr);
        d_->esperaBloqueio = 0;   // statistics at the close are not worth a wait
        // A connection beside another would write statistics under its reads.
        if (!d_->irma)
            sqlite::AoFechar(d_->sqlite);
    }
    d_->sqlite = nullptr;
    d_->db.close();
    d_->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d_->nome);
    d_->aberta = false;
    d_->motor = std::nullopt;
    d_->nivelTransacao = 0;
}

void Conexao::Interno::exigeAberta(Erros& erros)
{
    if (!aberta)
        falha(erros, erros::OperacaoObjetoFechado,
              QStringLiteral("A operação não é permitida com a conexão fechada."));
}

void Conexao::Interno::preparaComando(int tempoLimite)
{
    if (motor == Motor::SQLite && sqlite) {
        comPrazo = tempoLimite > 0;
        prazo = std::chrono::steady_clock::now() + std::chrono::seconds(tempoLimite);
        // A lock wait ends with the command's time-out; without one, at a bound.
        esperaBloqueio = tempoLimite > 0 ? tempoLimite : EsperaBloqueioSemTempoLimite();
        esperaDeComando = true;
    } else if (motor == Motor::PostgreSQL) {
        // A lock wait ends a little before the statement's time-out, so that
        // the error says the database was in use; without a time-out, at a bound.
        const qint64 ms = qint64(tempoLimite) * 1000;
        int bloqueio = int(tempoLimite > 0 ? std::max<qint64>(1, ms - 100)
                                           : qint64(EsperaBloqueioSemTempoLimite()) * 1000);
        // Inside a run, what is left of its one wait (at least a millisecond: 0 would mean no limit).
        const auto agora = std::chrono::steady_clock::now();
        const auto fim = fimDaEspera(agora, agora + std::chrono::milliseconds(bloqueio), false);
        bloqueio = int(std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(fim - agora).count()));
        QSqlQuery q(db);
        if (tempoLimite != timeoutAplicado && q.exec(QStringLiteral("SET statement_timeout = %1").arg(ms)))
            timeoutAplicado = tempoLimite;
        if (bloqueio != bloqueioAplicado && q.exec(QStringLiteral("SET lock_timeout = %1").arg(bloqueio)))
            bloqueioAplicado = bloqueio;
    }
}

[[noreturn]] void Conexao::Interno::falhaSqlite(Erros& erros, int codigo, const QString& descricao)
{
    comPrazo = false;
    int numero = erros::ErroComando;
    const int primario = codigo & 0xff;
    if (primario == SQLITE_INTERRUPT || primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        numero = erros::TempoEsgotado;
    else if (primario == SQLITE_CANTOPEN || primario == SQLITE_IOERR || primario == SQLITE_NOTADB
             || primario == SQLITE_CORRUPT)
        numero = erros::FalhaGeral;
    ErroProvedor p;
    p.Number = numero;
    p.Description = semSenha(primario == SQLITE_INTERRUPT ? QStringLiteral("Tempo limite do comando esgotado.") : descricao);
    p.Source = origemDe(*this);
    p.NativeError = codigo;
    p.causa = causaSqlite(codigo, sqlite3_system_errno(sqlite), db.databaseName());
    marcaTabelaInexistente(p);
    erros.Append(p);
    throw Erro(p.Number, p.Source, p.Description, p.causa, p.nomes);
}

bool Conexao::Interno::consultaSqlite(Erros& erros, const QString& sql, Recordset& rs)
{
    sqlite3_stmt* st = preparadas.value(sql, nullptr);
    if (!st) {
        const QByteArray texto = sql.toUtf8();
        const char* resto = nullptr;
        const int rc = sqlite3_prepare_v2(sqlite, texto.constData(), int(texto.size()), &st, &resto);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            falhaSqlite(erros, sqlite3_extended_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite)));
        }
        // Not a select (or more than one statement): the general road runs it.
        if (!st || sqlite3_column_count(st) == 0 || sqlite3_stmt_readonly(st) == 0
            || QByteArray(resto).trimmed().size() > 0) {
            sqlite3_finalize(st);
            return false;
        }
        constexpr int limitePreparadas = 200;
        if (preparadas.size() >= limitePreparadas)
            liberaPreparadas();
        preparadas.insert(sql, st);
    }
    int codigo = SQLITE_OK;
    rs.t_ = LeTabelaSqlite(st, codigo);
    sqlite3_reset(st);
    if (codigo != SQLITE_DONE)
        falhaSqlite(erros, sqlite3_extended_errcode(sqlite), QString::fromUtf8(sqlite3_errmsg(sqlite)));
    comPrazo = false;
    rs.aplicaVisao();
    return true;
}

void Conexao::Interno::liberaPreparadas()
{
    for (sqlite3_stmt* st : std::as_const(preparadas))
        sqlite3_finalize(st);
    preparadas.clear();
}

[[noreturn]] void Conexao::Interno::falhaComando(Erros& erros, QSqlQuery& q)
{
    comPrazo = false;
    const QSqlError e = q.lastError();
    QString descricao = e.databaseText().trimmed().isEmpty() ? e.driverText() : e.databaseText().trimmed();
    int numero = erros::ErroComando;
    Causa causa = Causa::Nenhuma;
    QList<ErroProvedor> itens;
    if (motor == Motor::SQLite) {
        causa = causaSqlite(e.nativeErrorCode().toInt(), sqlite ? sqlite3_system_errno(sqlite) : 0, db.databaseName());
        const int codigo = e.nativeErrorCode().toInt() & 0xff;
        if (codigo == SQLITE_INTERRUPT || codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED)
            numero = erros::TempoEsgotado;
        else if (codigo == SQLITE_CANTOPEN || codigo == SQLITE_IOERR || codigo == SQLITE_NOTADB
                 || codigo == SQLITE_CORRUPT)
            numero = erros::FalhaGeral;
        if (codigo == SQLITE_INTERRUPT)
            descricao = QStringLiteral("Tempo limite do comando esgotado.");
    } else if (SQLHANDLE st = handleOdbc(q.result()->handle())) {
        itens = diagnosticosOdbc(st);
        notaBloqueioRecusado(itens);
    }
    if (itens.isEmpty()) {
        ErroProvedor p;
        p.Number = numero;
        p.Description = semSenha(descricao);
        p.Source = origemDe(*this);
        p.NativeError = e.nativeErrorCode().toInt();
        p.causa = causa;
        itens << p;
    }
    for (auto& p : itens) {
        marcaTabelaInexistente(p);
        erros.Append(p);
    }
    throw Erro(itens.first().Number, itens.first().Source, itens.first().Description, itens.first().causa,
               itens.first().nomes);
}

// 57P01 (admin_shutdown) reaches a session another ended (pg_terminate_backend)
// as it reaches every session of a server going down: the server that still
// takes a new connection only ended this one.
Causa Conexao::Interno::causaPorEstado(const QString& estado) const
{
    const Causa causa = causaPorSqlState(estado);
    if (causa != Causa::ConexaoEncerrada)
        return causa;
    Conexao sonda;
    sonda.ConnectionTimeout = 5;
    try {
        sonda.Open(textoConexao, usuario, senha);
    } catch (const Erro&) {
        return Causa::ServidorInacessivel;
    }
    sonda.Close();
    return causa;
}

QList<ErroProvedor> Conexao::Interno::diagnosticosOdbc(void* statement) const
{
    // The driver's own diagnostics, one error per record, as ADO lists them.
    QList<ErroProvedor> itens;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR estado[6] = {}, msg[2048] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT n = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, i, estado, &nativo, msg, sizeof msg, &n)))
            break;
        ErroProvedor p;
        p.SQLState = QString::fromLatin1(reinterpret_cast<const char*>(estado));
        p.NativeError = nativo;
        p.Description = semSenha(QString::fromUtf8(reinterpret_cast<const char*>(msg)).trimmed());
        p.Number = numeroPorSqlState(p.SQLState);
        p.causa = causaPorEstado(p.SQLState);
        p.Source = origemDe(*this);
        marcaTabelaInexistente(p);
        itens << p;
    }
    return itens;
}

namespace {

// psqlODBC's own connection attributes: declare/fetch (a select read through a
// cursor of the server) and the rows each fetch brings.
constexpr SQLINTEGER pgoptDeclareFetch = 65539;
constexpr SQLINTEGER pgoptFetch = 65541;
constexpr SQLINTEGER linhasPorBusca = 4096;

// While it lives, the connection's selects are read a block of rows at a time
// from a cursor of the server: the driver otherwise holds the whole result
// beside the recordset's own rows (hundreds of megabytes on a busy month). The
// driver declares the cursor in the open transaction, or in one of its own
// that it ends when the cursor closes. A driver without the attribute reads as
// before. The data source's own setting comes back afterwards.
class LeituraEmBlocos {
public:
    explicit LeituraEmBlocos(SQLHDBC hdbc) : hdbc_(hdbc)
    {
        if (!SQL_SUCCEEDED(SQLGetConnectAttr(hdbc_, pgoptDeclareFetch, &declarar_, 0, nullptr))
            || !SQL_SUCCEEDED(SQLGetConnectAttr(hdbc_, pgoptFetch, &linhas_, 0, nullptr)))
            return;
        restaura_ = true;
        SQLSetConnectAttr(hdbc_, pgoptFetch, reinterpret_cast<SQLPOINTER>(SQLLEN(linhasPorBusca)), 0);
        SQLSetConnectAttr(hdbc_, pgoptDeclareFetch, reinterpret_cast<SQLPOINTER>(SQLLEN(1)), 0);
    }
    ~LeituraEmBlocos()
    {
        if (!restaura_)
            return;
        SQLSetConnectAttr(hdbc_, pgoptDeclareFetch, reinterpret_cast<SQLPOINTER>(SQLLEN(declarar_)), 0);
        SQLSetConnectAttr(hdbc_, pgoptFetch, reinterpret_cast<SQLPOINTER>(SQLLEN(linhas_)), 0);
    }
    LeituraEmBlocos(const LeituraEmBlocos&) = delete;
    LeituraEmBlocos& operator=(const LeituraEmBlocos&) = delete;

private:
    SQLHDBC hdbc_;
    SQLINTEGER declarar_ = 0, linhas_ = 0;
    bool restaura_ = false;
};

} // namespace

bool Conexao::Interno::consultaOdbc(Erros& erros, const QString& sql, Recordset& rs, long* afetados)
{
    // Selects only: anything else keeps Qt's road (and its count of rows changed).
    static const QRegularExpression selecao(QStringLiteral("^[\\s(]*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!selecao.match(sql).hasMatch())
        return false;
    if (textoUtf8 < 0) {
        // psqlODBC passes SQL_C_CHAR texts on in the connection's client encoding.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SHOW client_encoding")) && q.next())
            textoUtf8 = q.value(0).toString().compare(u"UTF8", Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    const SQLHANDLE hdbc = handleOdbc(db.driver()->handle());
    if (!hdbc)
        return false;
    const LeituraEmBlocos blocos(hdbc);
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &st)))
        return false;
    struct Libera {
        SQLHSTMT st;
        ~Libera()
        {
            // The cursor closed first: the driver then ends the transaction it opened for it.
            SQLFreeStmt(st, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
        }
    } libera{st};
    const auto falhou = [&](SQLHSTMT origem) {
        comPrazo = false;
        QList<ErroProvedor> itens = diagnosticosOdbc(origem);
        if (itens.isEmpty()) {
            ErroProvedor p;
            p.Number = erros::ErroComando;
            p.Description = QStringLiteral("Falha ao executar o comando.");
            p.Source = origemDe(*this);
            itens << p;
        }
        notaBloqueioRecusado(itens);
        for (const auto& p : itens)
            erros.Append(p);
        throw Erro(itens.first().Number, itens.first().Source, itens.first().Description, itens.first().causa,
                   itens.first().nomes);
    };
    const SQLRETURN r = SQLExecDirectW(st, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(sql.utf16())),
                                       SQLINTEGER(sql.size()));
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        falhou(st);
    SQLSMALLINT colunas = 0;
    SQLNumResultCols(st, &colunas);
    if (colunas <= 0) {   // SELECT ... INTO: no rows, as Qt's road answers it
        SQLLEN n = 0;
        SQLRowCount(st, &n);
        if (afetados)
            *afetados = long(n);
        comPrazo = false;
        return true;
    }
    bool falhaBusca = false;
    auto t = LeTabelaOdbc(st, textoUtf8 == 1, &falhaBusca);
    if (falhaBusca)
        falhou(st);
    if (!t)
        return false;
    rs.t_ = std::move(t);
    rs.aplicaVisao();
    if (afetados)
        *afetados = -1;
    comPrazo = false;
    return true;
}

bool Conexao::Interno::servidorTemProcedimento(const QString& nome)
{
    if (motor == Motor::SQLite)
        return false;
    if (motor != Motor::PostgreSQL)
        return true;
    QString simples = nome.section(u'.', -1).toLower();
    if (auto it = procedimentosServidor.constFind(simples); it != procedimentosServidor.constEnd())
        return *it;
    QSqlQuery q(db);
    const bool existe = q.exec(u"SELECT 1 FROM pg_proc WHERE lower(proname) = '"_s
                               + QString(simples).replace(u'\'', u"''"_s) + u'\'') && q.next();
    procedimentosServidor.insert(simples, existe);
    return existe;
}

QVariant Conexao::Interno::paraBind(const QVariant& v) const
{
    if (EhNulo(v) || EhVazio(v))
        return QVariant(QMetaType::fromType<QString>());
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return motor == Motor::SQLite ? QVariant(v.value<Decimal>().toDouble()) : QVariant(v.value<Decimal>().texto());
    if (motor == Motor::SQLite) {
        // SQLite keeps dates as text in the one form the schema's columns hold
        // (midnight as the date alone), so a value bound compares with them.
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime d = v.toDateTime();
            return d.toString(d.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    }
    return v;
}

Recordset Conexao::Interno::executaUm(Erros& erros, const QString& sql, long* afetados, int opcoes,
                                      int tempoLimite, const QVariantList* binds, QList<QVariant>* saidas)
{
    preparaComando(tempoLimite);
    if (motor == Motor::SQLite && sqlite && !binds && (opcoes == adOptionUnspecified || !(opcoes & adExecuteNoRecords))) {
        Recordset rs;
        if (consultaSqlite(erros, sql, rs)) {
            if (afetados)
                *afetados = -1;
            return rs;
        }
    }
    if (motor == Motor::PostgreSQL && !binds && (opcoes == adOptionUnspecified || !(opcoes & adExecuteNoRecords))) {
        Recordset rs;
        if (consultaOdbc(erros, sql, rs, afetados))
            return rs;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (binds) {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < binds->size(); ++i)
                q.bindValue(i, paraBind(binds->at(i)),
                            saidas && i < saidas->size() && (*saidas)[i].toInt() != 0 ? QSql::InOut : QSql::In);
            ok = q.exec();
        }
    } else {
        ok = q.exec(sql);
    }
    if (!ok)
        falhaComando(erros, q);
    Recordset rs;
    if (q.isSelect()) {
        if (afetados)
            *afetados = -1;
        if (opcoes == adOptionUnspecified || !(opcoes & adExecuteNoRecords))
            rs.t_ = LeTabela(q, motor);
        rs.aplicaVisao();
    } else if (afetados) {
        *afetados = q.numRowsAffected();
    }
    comPrazo = false;
    if (binds && saidas)
        for (int i = 0; i < saidas->size(); ++i)
            if ((*saidas)[i].toInt() != 0)
                (*saidas)[i] = q.boundValue(i);
    return rs;
}

Recordset Conexao::Interno::executaSubstituto(Conexao& c, Erros& erros, const procedimentos::ChamadaTexto& ch,
                                              const procedimentos::Procedimento& p, long* afetados)
{
    QVariantList argumentos = ch.argumentos;
    Recordset rs = p(c, argumentos);
    if (ch.tabelaDestino.isEmpty()) {
        if (afetados)
            *afetados = -1;
        return rs;
    }
    // INSERT INTO t(cols) EXEC ...: the rows go into the table.
    long n = 0;
    if (rs.State() == adStateOpen && rs.FieldCount() > 0) {
        QStringList marcas;
        for (int i = 0; i < rs.FieldCount(); ++i)
            marcas << QStringLiteral("?");
        const QString sql = u"INSERT INTO "_s + ch.tabelaDestino + u'(' + ch.colunasDestino + u") VALUES ("_s
            + marcas.join(u',') + u')';
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QVariantList valores;
            for (int i = 0; i < rs.FieldCount(); ++i)
                valores << rs.Fields(i).Value();
            executaUm(erros, sql, nullptr, adExecuteNoRecords, c.CommandTimeout, &valores, nullptr);
            ++n;
        }
    }
    if (afetados)
        *afetados = n;
    return Recordset();
}

Recordset Conexao::Execute(const QString& sql, long* registrosAfetados, int opcoes)
{
    erros_.Clear();
    d_->exigeAberta(erros_);
    if (registrosAfetados)
        *registrosAfetados = 0;
    if (AoExecutar)
        AoExecutar(sql);
    procedimentos::ChamadaTexto chamada;
    if (procedimentos::InterpretaExec(sql, chamada))
        if (const auto* p = procedimentos::Busca(chamada.nome); p && !d_->servidorTemProcedimento(chamada.nome))
            return d_->executaSubstituto(*this, erros_, chamada, *p, registrosAfetados);

    // SQLite runs one statement at a time: a script runs in turn, the last one answers.
    const QStringList comandos = d_->motor == Motor::SQLite ? DivideComandos(sql) : QStringList{sql};
    Recordset rs;
    long total = 0;
    for (const QString& comando : comandos) {
        long n = 0;
        rs = d_->executaUm(erros_, comando, &n, opcoes, CommandTimeout, nullptr, nullptr);
        total = n < 0 ? n : total + n;
    }
    if (registrosAfetados)
        *registrosAfetados = total;
    return rs;
}

int Conexao::BeginTrans()
{
    erros_.Clear();
    d_->exigeAberta(erros_);
    if (d_->nivelTransacao > 0)
        d_->falha(erros_, erros::FalhaGeral, QStringLiteral("Já existe uma transação aberta nesta conexão."));
    if (d_->motor == Motor::SQLite) {
        // IMMEDIATE takes the write lock now, as a server transaction would on its
        // first write, instead of failing later when two readers both want to write.
        d_->executaUm(erros_, QStringLiteral("BEGIN IMMEDIATE"), nullptr, adExecuteNoRecords, CommandTimeout,
                      nullptr, nullptr);
    } else if (!d_->db.transaction()) {
        d_->falha(erros_, erros::FalhaGeral, d_->db.lastError().text());
    }
    d_->dono = DonoAtual();
    d_->nivelTransacao = 1;
    return 1;
}

// Commit and rollback: a transaction must be open; its level drops to none
// before the engine is told.
void Conexao::Interno::terminaTransacao(Erros& lista)
{
    lista.Clear();
    exigeAberta(lista);
    if (nivelTransacao == 0)
        falha(lista, erros::SemTransacao, QStringLiteral("Nenhuma transação está aberta."));
    // Only the command that began it ends it.
    if (const quint64 atual = DonoAtual(); dono != 0 && atual != dono)
        if (const auto& aviso = ganchosDono().deOutro)
            aviso(dono, atual);
    dono = 0;
    nivelTransacao = 0;
}

void Conexao::CommitTrans()
{
    d_->terminaTransacao(erros_);
    try {
        if (d_->motor == Motor::SQLite)
            d_->executaUm(erros_, QStringLiteral("COMMIT"), nullptr, adExecuteNoRecords, CommandTimeout, nullptr,
                          nullptr);
        else if (!d_->db.commit())
            // A connection lost on the way is no refusal: the server's state tells them apart.
            d_->falha(erros_, erros::FalhaGeral, d_->db.lastError().text(),
                      d_->causaPorEstado(estadoOdbc(handleOdbc(d_->db.driver()->handle()))));
    } catch (const Erro& e) {
        // A refused commit (SQLite busy) can leave the transaction open in the
        // engine, where nobody would end it: it is rolled back here, and the
        // level kept follows what the engine says.
        d_->desfazCommitRecusado();
        // The error names the commit: a refusal with no other cause (a deferred
        // check) is said as one, and the statement shown is the COMMIT, not the
        // last write before it.
        Erro recusa = e.causa() == Causa::Nenhuma
            ? Erro(e.numero(), e.origem(), e.descricao(), Causa::CommitRecusado, e.nomes())
            : e;
        recusa.defineComando(u"COMMIT"_s);
        throw recusa;
    }
}

void Conexao::Interno::desfazCommitRecusado()
{
    if (motor == Motor::SQLite) {
        if (sqlite && !sqlite3_get_autocommit(sqlite))
            sqlite3_exec(sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
        nivelTransacao = sqlite && !sqlite3_get_autocommit(sqlite) ? 1 : 0;
        return;
    }
    // Qt's driver leaves the manual-commit mode on after a failed commit: a
    // rollback ends the transaction and turns it off.
    timeoutAplicado = -1;
    db.rollback();
    nivelTransacao = emTransacaoOdbc() ? 1 : 0;
}

bool Conexao::Interno::emTransacaoOdbc() const
{
    const SQLHANDLE hdbc = handleOdbc(db.driver() ? db.driver()->handle() : QVariant());
    SQLULEN modo = SQL_AUTOCOMMIT_ON;
    return hdbc && SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &modo, 0, nullptr))
        && modo == SQL_AUTOCOMMIT_OFF;
}

void Conexao::RollbackTrans()
{
    d_->terminaTransacao(erros_);
    d_->timeoutAplicado = -1;   // a SET inside the transaction is undone with it
    if (d_->motor == Motor::SQLite) {
        if (d_->sqlite && sqlite3_get_autocommit(d_->sqlite))
            return;   // SQLite already rolled back (after an interrupt)
        d_->executaUm(erros_, QStringLiteral("ROLLBACK"), nullptr, adExecuteNoRecords, 0, nullptr, nullptr);
    } else if (!d_->db.rollback()) {
        d_->falha(erros_, erros::FalhaGeral, d_->db.lastError().text());
    }
}

} // namespace kadrel::ado
