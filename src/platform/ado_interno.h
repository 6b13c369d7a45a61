#pragma once
// Inside the ado stand-in: what a connection keeps, shared by its sources.
#include "platform/ado.h"
#include "platform/procedimentos.h"

#include <QHash>
#include <QSqlQuery>
#include <atomic>
#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace kadrel::ado {

using dialeto::Motor;

// How many connections of the process have a transaction open.
std::atomic<int>& TransacoesAbertas();
// Tells the installed watcher (DefineAoMudarTransacoes) that a transaction began or ended.
void AvisaMudancaTransacoes();

// A connection's transaction level, counted in TransacoesAbertas while above 0.
class NivelContado {
public:
    NivelContado() = default;
    NivelContado(const NivelContado&) = delete;
    NivelContado& operator=(const NivelContado&) = delete;
    ~NivelContado() { *this = 0; }
    NivelContado& operator=(int nivel)
    {
        const bool muda = (nivel > 0) != (nivel_ > 0);
        if (muda)
            TransacoesAbertas() += nivel > 0 ? 1 : -1;
        nivel_ = nivel;
        if (muda)
            AvisaMudancaTransacoes();
        return *this;
    }
    operator int() const { return nivel_; }

private:
    int nivel_ = 0;
};

struct Conexao::Interno {
    QString nome;                 // Qt connection name, unique per open
    QSqlDatabase db;
    std::optional<Motor> motor;   // none while closed
    bool aberta = false;
    NivelContado nivelTransacao;
    quint64 dono = 0;             // DonoAtual() when the transaction began
    int timeoutAplicado = -1;     // PostgreSQL statement_timeout in force (seconds)
    int textoUtf8 = -1;           // PostgreSQL: the client encoding is UTF-8 (-1: not asked yet)
    sqlite3* sqlite = nullptr;
    bool comPrazo = false;        // SQLite: interrupt a statement past its time-out
    std::chrono::steady_clock::time_point prazo;
    int esperaBloqueio = 5;       // SQLite: seconds a statement waits for another program's lock
    std::chrono::steady_clock::time_point fimEspera;
    bool esperaDeComando = false; // SQLite: the wait is a statement's (not the open's own)
    int bloqueioAplicado = -1;    // PostgreSQL lock_timeout in force (milliseconds)
    QHash<QString, bool> procedimentosServidor;
    QStringList segredos;         // texts never to show in an error
    QString usuario, senha;       // the login given to Open (AbreComo opens another like it)
    QString textoConexao;         // the connection string Open was given
    bool irma = false;            // opened by AbreComo
    // SQLite selects prepared once by their text and reset for each run.
    QHash<QString, sqlite3_stmt*> preparadas;

    // A select run straight on SQLite; false when the text is no select (the caller runs it).
    bool consultaSqlite(Erros& erros, const QString& sql, Recordset& rs);
    [[noreturn]] void falhaSqlite(Erros& erros, int codigo, const QString& descricao);
    // A select run on PostgreSQL's ODBC connection with rows fetched in blocks;
    // false when the text is no select or its rows are left to Qt's driver.
    bool consultaOdbc(Erros& erros, const QString& sql, Recordset& rs, long* afetados);
    // The driver's diagnostics of an ODBC statement handle, one error per record.
    QList<ErroProvedor> diagnosticosOdbc(void* statement) const;
    // What a failure's SQLSTATE tells the user; a session the server ended is
    // told from a server going down by a new connection to it.
    Causa causaPorEstado(const QString& estado) const;
    void liberaPreparadas();

    QString semSenha(QString texto) const;
    [[noreturn]] void falha(Erros& erros, int numero, const QString& descricao, Causa causa = Causa::Nenhuma,
                            QStringList nomes = {});
    [[noreturn]] void falhaComando(Erros& erros, QSqlQuery& q);
    void exigeAberta(Erros& erros);
    void terminaTransacao(Erros& erros);
    // After a commit the engine refused: no transaction stays open, and the
    // level kept is the engine's.
    void desfazCommitRecusado();
    bool emTransacaoOdbc() const;
    void preparaComando(int tempoLimite);
    bool servidorTemProcedimento(const QString& nome);
    QVariant paraBind(const QVariant& v) const;
    // One statement; binds (by position) make it a prepared one; saidas marks
    // (non-zero) the positions whose bound value comes back.
    Recordset executaUm(Erros& erros, const QString& sql, long* afetados, int opcoes, int tempoLimite,
                        const QVariantList* binds, QList<QVariant>* saidas);
    Recordset executaSubstituto(Conexao& c, Erros& erros, const procedimentos::ChamadaTexto& ch,
                                const procedimentos::Procedimento& p, long* afetados);
};

// Reads every row of an executed query into a table, values as platform/valor.h says.
std::shared_ptr<const Tabela> LeTabela(QSqlQuery& q, std::optional<Motor> motor);
// The rows of a prepared SQLite statement, stepped to its end; `codigo` gets
// the last step's result (SQLITE_DONE when all went well).
std::shared_ptr<const Tabela> LeTabelaSqlite(sqlite3_stmt* st, int& codigo);
// The rows of an executed ODBC statement (an SQLHSTMT), fetched in blocks;
// nothing when a value does not fit its buffer. textoUtf8: SQL_C_CHAR gives
// texts in UTF-8 (otherwise they are asked for as UTF-16). falhaBusca (when
// given) is set when a fetch failed on the server: nothing to read again then.
std::shared_ptr<const Tabela> LeTabelaOdbc(void* statement, bool textoUtf8, bool* falhaBusca = nullptr);

QStringList DriversOdbc();

} // namespace kadrel::ado
