#pragma once
// Stand-in for the ADO objects the program uses: a connection, client-side
// recordsets fully read at open, and commands with parameters, on Qt SQL.
//
// The connection string chooses the engine:
//   "Provider=SQLite;Data Source=<file>"          embedded SQLite file
//   "Provider=MSDASQL...;Data Source=<dsn>"       ODBC data source (PostgreSQL through psqlODBC)
//   "Provider=SQLOLEDB...;Data Source=<server>"   SQL Server through FreeTDS's ODBC driver
//   "Provider=OraOLEDB.Oracle...;Data Source=..."  an Oracle ODBC driver, when one is installed
//   Microsoft.Jet (Access) and unknown providers  fail with a kadrel::Erro
//
// Values: see platform/valor.h (Empty, Null, Decimal). Failures throw kadrel::Erro
// with the provider's number and description and fill the connection's Errors.
// EOF/BOF are spelled Eof()/Bof(): EOF is a macro of the C library.
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/valor.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kadrel::ado {

enum EstadoObjeto { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2 };
enum LocalCursor { adUseServer = 2, adUseClient = 3 };
enum TipoCursor { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum TipoBloqueio { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum OpcaoComando {
    adOptionUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adExecuteNoRecords = 0x80,
};
enum DirecaoParametro { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3, adParamReturnValue = 4 };
enum TipoDado {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adDouble = 5, adDate = 7, adBoolean = 11,
    adVariant = 12, adBigInt = 20, adBinary = 128, adNumeric = 131, adDBDate = 133,
    adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200, adVarWChar = 202,
};

// Provider error numbers as the program sees them (signed 32-bit HRESULTs).
namespace erros {
constexpr int FalhaGeral = -2147467259;      // &H80004005: unspecified failure, lost connection
constexpr int ErroComando = -2147217900;     // &H80040E14: error in the command text
constexpr int EstouroNumerico = -2147217833; // &H80040E57: numeric overflow
constexpr int TempoEsgotado = -2147217871;   // &H80040E31: command time-out expired
constexpr int SemTransacao = -2147168242;    // &H8004D00E: no transaction is open
constexpr int ItemNaoEncontrado = 3265;      // item not in the collection
constexpr int OperacaoObjetoFechado = 3704;  // operation not allowed when the object is closed
constexpr int SemRegistroAtual = 3021;       // EOF or BOF: there is no current record
}

// Seconds a statement waits for a lock another program holds on the
// database: its command time-out, or this when it has none (0).
int& EsperaBloqueioSemTempoLimite();
// Seconds the open's own looks at an SQLite file (its size) wait for such a
// lock before the open goes on without them; the look for an earlier version
// of the file waits its own.
int& EsperaBloqueioNaAbertura();
int& EsperaBloqueioNaConversao();

// True for the source the layer gives its own errors (the engine's driver, or
// the layer itself): names of no meaning to a user.
bool OrigemDoProvedor(const QString& origem);

// True while a statement of the interface's thread waits for such a lock and
// lets the windows repaint meanwhile: forms refuse to close then.
bool EsperandoBloqueio();
// On the interface's thread, while it waits for the database: lets the
// windows repaint (no input is taken; forms refuse to close meanwhile).
void PintaDuranteEspera();

struct ErroProvedor {
    int Number = 0;
    QString Description;
    QString Source;
    QString SQLState;
    int NativeError = 0;
    Causa causa = Causa::Nenhuma;
    QStringList nomes; // what the cause names (Erro::nomes)
};

// The connection's error collection; cleared at the start of each operation.
class Erros {
public:
    int Count() const { return int(itens_.size()); }
    const ErroProvedor& Item(int i) const { return itens_.at(i); }
    void Clear() { itens_.clear(); }
    void Append(ErroProvedor e) { itens_.append(std::move(e)); }

private:
    QList<ErroProvedor> itens_;
};

class Recordset;

class Conexao {
public:
    Conexao();
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    QString ConnectionString;
    int CommandTimeout = 30;               // seconds; 0 = no limit
    int ConnectionTimeout = 15;            // seconds to log in
    int CursorLocation = adUseServer;      // recordsets are client-side whatever it says
    // Sees each statement text before it runs (checks of query plans); unset in the program.
    std::function<void(const QString&)> AoExecutar;

    void Open(const QString& connectionString = {}, const QString& userId = {},
              const QString& password = {}, int opcoes = adOptionUnspecified);
    // How this connection was opened, taken where it is used; AbreComo then
    // opens another to the same database with the same login, for reads beside
    // it (in another thread: each connection stays in the thread that opened
    // it), which leaves the engine's statistics to the first.
    struct Abertura {
        QString connectionString, usuario, senha;
        int prazoLogin = 15;
    };
    Abertura abertura() const;
    void AbreComo(const Abertura& abertura);
    void Close();
    int State() const;
    Erros& Errors() { return erros_; }

    // Runs a statement; returns its rows unless adExecuteNoRecords is given or it
    // returns none. registrosAfetados receives the rows changed (-1 for a select).
    Recordset Execute(const QString& sql, long* registrosAfetados = nullptr, int opcoes = adOptionUnspecified);

    int BeginTrans();   // the new nesting level (1)
    // A commit the engine refuses rolls the transaction back before its error
    // passes on: no transaction stays open after it.
    void CommitTrans();
    void RollbackTrans();
    int NivelTransacao() const;
    // The command that began the open transaction (DonoAtual() then; 0: none known).
    quint64 DonoTransacao() const;
    // True when no transaction is open or the one open is the current command's
    // (or was begun outside any command): its own to end.
    bool TransacaoDoAtual() const;

    std::optional<dialeto::Motor> motor() const;   // none while closed
    QSqlDatabase banco() const;   // the Qt connection (valid while open)

    struct Interno;
    Interno& interno() { return *d_; }

private:
    std::unique_ptr<Interno> d_;
    Erros erros_;
};

// The connections of the process that hold a transaction open now.
int ConexoesEmTransacao();

// A transaction has one owner, the command that began it. The program says
// which command runs now (0: none); a transaction records it at its start.
void DefineDonoAtual(std::function<quint64()> dono);
quint64 DonoAtual();
// Called when a commit or rollback comes from another command than the
// transaction's owner (the tests fail there); nothing in the program.
void DefineAoTerminarDeOutro(std::function<void(quint64 dono, quint64 outro)> aviso);
// Called whenever a connection's transaction begins or ends.
void DefineAoMudarTransacoes(std::function<void()> aviso);

struct Coluna {
    QString nome;
    int tipo = adVariant;
    int escala = -1;
};

// One value of a recordset in 16 bytes: numbers, dates and exact numbers as the
// engine gave them, texts in the table's own buffer, anything else in a list
// apart. The QVariant is made when the value is read, so reading many rows
// allocates nothing per cell.
struct Celula {
    enum Tipo : quint8 {
        Nula, Int, LongLong, Real, Logico,
        Data,            // i: Julian day
        DataHora,        // i: local wall-clock milliseconds since 1970-01-01
        Hora,            // i: milliseconds since midnight
        Texto,           // p, n: UTF-16 in the table's buffer
        Texto8,          // p8, n: UTF-8 (as the engine gave it) in the table's buffer
        DecimalReal,     // d, n (scale): Decimal::DeDouble
        DecimalInteiro,  // i, n (scale): a whole number in an exact column
        DecimalTexto,    // p, n: the number's text (a Decimal when it reads as one)
        DecimalPartes,   // i, n (scale): a Decimal's integer and decimals (Decimal::partes)
        Outro,           // i: index into Tabela::outros
    };
    union {
        qint64 i;
        double d;
        const char16_t* p;
        const char* p8;
    };
    qint32 n;
    Tipo tipo;
};

// Cells and texts in blocks: a growing table never moves what it holds. The
// blocks double from a small first one up to a largest size, then stay at it:
// a table of a few rows (most are) holds a few pages, not the largest block,
// and freed large blocks that malloc hands on stay resident in the process.
class Celulas {
public:
    static constexpr size_t bitsPrimeiro = 8;   // 256 cells
    static constexpr size_t bitsMaior = 13;     // 8192 cells
    static constexpr size_t maior = size_t(1) << bitsMaior;
    Celula& novo()
    {
        if (n_ == fimBloco_) {
            const size_t tamanho = n_ == 0 ? size_t(1) << bitsPrimeiro : std::min(n_, maior);
            blocos_.emplace_back(new Celula[tamanho]);
            inicioBloco_ = n_;
            fimBloco_ += tamanho;
        }
        return blocos_.back()[n_++ - inicioBloco_];
    }
    // Blocks 0 and 1 hold 256 cells each, block k of the doubling ones starts at
    // cell 2^(7+k), and the largest ones follow the first 8192 cells.
    const Celula& operator[](size_t i) const
    {
        if (i >= maior)
            return blocos_[(bitsMaior - bitsPrimeiro) + (i >> bitsMaior)][i & (maior - 1)];
        const size_t k = size_t(std::bit_width(i >> bitsPrimeiro));
        return blocos_[k][k == 0 ? i : i & ((size_t(1) << (bitsPrimeiro + k - 1)) - 1)];
    }
    size_t size() const { return n_; }

private:
    std::vector<std::unique_ptr<Celula[]>> blocos_;
    size_t n_ = 0;
    size_t inicioBloco_ = 0;   // the last block's first cell
    size_t fimBloco_ = 0;      // cells the blocks hold
};

class Textos {
public:
    // Room for n units of T, then confirma() with the units written.
    template <class T>
    T* reserva(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        const size_t ajuste = size_t(-reinterpret_cast<uintptr_t>(atual_)) & (alignof(T) - 1);
        if (!atual_ || bytes + ajuste > livre_) {
            novoBloco(bytes);
        } else {
            atual_ += ajuste;
            livre_ -= ajuste;
        }
        return reinterpret_cast<T*>(atual_);
    }
    template <class T>
    const T* confirma(size_t usados)
    {
        const T* p = reinterpret_cast<const T*>(atual_);
        atual_ += usados * sizeof(T);
        livre_ -= usados * sizeof(T);
        return p;
    }

private:
    void novoBloco(size_t bytes);
    std::vector<std::unique_ptr<char[]>> blocos_;
    char* atual_ = nullptr;
    size_t livre_ = 0;
    size_t proximo_ = size_t(1) << 12;   // the next block's size, doubling up to 128 KB
};

struct Tabela {
    std::vector<Coluna> colunas;
    Celulas celulas;               // row after row, colunas.size() per row
    Textos textos;
    std::vector<QVariant> outros;
    qsizetype nLinhas = 0;         // kept by whoever fills celulas
    qsizetype linhas() const { return nLinhas; }
    QVariant valor(size_t celula) const;
    // TextoPadrao(valor(celula)), without the QVariant for the kinds most cells hold.
    QString texto(size_t celula) const;
    bool semValor(size_t celula) const;
    // ParaDouble(valor(celula)), without the QVariant for the kinds of numbers cells hold.
    double numero(size_t celula) const;
    Celula& nova(Celula::Tipo tipo)
    {
        Celula& c = celulas.novo();
        c.tipo = tipo;
        return c;
    }
    // Keeps a value as it is (rows made in memory, values of Qt's drivers).
    void guarda(const QVariant& v);
    void guardaTexto(const char16_t* s, size_t n, Celula::Tipo tipo = Celula::Texto);
    void guardaUtf8(const char* s, size_t n);
};

// One field of the current record (a light view; read it right away).
class Campo {
public:
    Campo(const Tabela* t, int coluna, qsizetype linha) : t_(t), col_(coluna), linha_(linha) {}
    const QString& Name() const { return t_->colunas[col_].nome; }
    int Type() const { return t_->colunas[col_].tipo; }
    // Throws 3021 when there is no current record. Made anew at each call.
    QVariant Value() const { return t_->valor(celula()); }
    // TextoPadrao(Value()) (Null raises error 94 as there), made straight from the cell.
    QString Texto() const { return t_->texto(celula()); }
    // Null or Empty, as EhNulo and EhVazio tell of Value().
    bool SemValor() const { return t_->semValor(celula()); }
    // ParaDouble(Value()) (Null raises error 94 as there), made straight from the cell.
    double ParaDouble() const { return t_->numero(celula()); }

private:
    size_t celula() const
    {
        if (linha_ < 0 || linha_ >= t_->linhas())
            semRegistroAtual();
        return size_t(linha_) * t_->colunas.size() + size_t(col_);
    }
    [[noreturn]] static void semRegistroAtual();
    const Tabela* t_;
    int col_;
    qsizetype linha_;
};

class Recordset {
public:
    Recordset();
    // A recordset over rows made in memory (the procedures' stand-ins return these).
    static Recordset DeLinhas(std::vector<Coluna> colunas, const QList<QVariantList>& linhas);
    // The same, the rows handed one at a time (`proxima` fills the next and
    // returns false when there is none): no list of every row is held beside them.
    static Recordset DeLinhas(std::vector<Coluna> colunas, const std::function<bool(QVariantList&)>& proxima);

    void Open(const QString& sql, Conexao& conexao, int tipoCursor = adOpenForwardOnly,
              int tipoBloqueio = adLockReadOnly, int opcoes = adCmdText);
    void Close();
    int State() const;

    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;
    long AbsolutePosition() const;   // 1-based; -3 at EOF, -2 at BOF, -1 when empty
    void setAbsolutePosition(long posicao);
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();

    int FieldCount() const;
    Campo Fields(int indice) const
    {
        if (!t_ || indice < 0 || size_t(indice) >= t_->colunas.size())
            campoInvalido();
        const qsizetype linha = pos_ >= 0 && pos_ < qsizetype(visao_.size()) ? visao_[size_t(pos_)] : -1;
        return Campo(t_.get(), indice, linha);
    }
    Campo Fields(const QString& nome) const;   // case-insensitive; throws 3265 when absent
    int IndiceCampo(const QString& nome) const; // -1 when absent

    // Same rows, own position (at the first row), same filter and sort.
    Recordset Clone() const;

    // ADO criteria: "COL op value [AND|OR ...]"; op one of = <> < > <= >= LIKE;
    // values 123, 'text' (LIKE with * or %), #yyyy-mm-dd#, NULL. Text compares
    // case-insensitively. An empty text removes the filter.
    void setFilter(const QString& criterio);
    const QString& Filter() const { return filtro_; }
    // "COL [ASC|DESC], ..."; empty restores the order of the query.
    void setSort(const QString& ordem);
    const QString& Sort() const { return ordem_; }

private:
    [[noreturn]] void campoInvalido() const;
    void aplicaVisao();
    void trocaVisao(QString& campo, const QString& novo);
    void exigeAberto() const;
    std::shared_ptr<const Tabela> t_;
    std::vector<qsizetype> visao_;   // row indices in view order
    qsizetype pos_ = 0;              // index into visao_; -1 = BOF, size = EOF
    QString filtro_, ordem_;
    friend class Conexao;
    friend class Comando;
};

struct Parametro {
    QString Name;
    int Type = adVariant;
    int Direction = adParamInput;
    long Size = 0;
    QVariant Value;
};

class Parametros {
public:
    int Count() const { return int(itens_.size()); }
    Parametro& Item(int i) { return itens_[i]; }
    Parametro& Item(const QString& nome);   // case-insensitive; throws 3265
    void Append(Parametro p) { itens_.append(std::move(p)); }
    void Delete(int i) { itens_.removeAt(i); }
    QList<Parametro>& lista() { return itens_; }

private:
    QList<Parametro> itens_;
};

class Comando {
public:
    Conexao* ActiveConnection = nullptr;
    QString CommandText;
    int CommandType = adCmdText;
    int CommandTimeout = 30;

    Parametros& Parameters() { return parametros_; }
    static Parametro CreateParameter(const QString& nome, int tipo, int direcao, long tamanho = 0,
                                     const QVariant& valor = {});
    // A stored procedure (adCmdStoredProc) runs its stand-in where the engine lacks
    // it; output parameters receive their values. Text commands bind "?" in order.
    Recordset Execute(long* registrosAfetados = nullptr, int opcoes = adOptionUnspecified);

private:
    Parametros parametros_;
};

// Splits a script into statements at ";" outside quotes and comments.
QStringList DivideComandos(const QString& script);

// Runs corpo in a transaction of its own where the connection has none open
// (committed at the end, rolled back on any failure, which passes on), or in
// the caller's, which the caller ends.
template <typename F>
auto NaTransacao(Conexao& conexao, F&& corpo) -> decltype(corpo())
{
    const bool propria = conexao.NivelTransacao() == 0;
    if (propria)
        conexao.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(corpo())>) {
            corpo();
            if (propria)
                conexao.CommitTrans();
        } else {
            auto resultado = corpo();
            if (propria)
                conexao.CommitTrans();
            return resultado;
        }
    } catch (...) {
        if (propria && conexao.NivelTransacao() > 0)
            conexao.RollbackTrans();
        throw;
    }
}

} // namespace kadrel::ado
