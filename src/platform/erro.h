#pragma once
#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <utility>

namespace kadrel {

// What a person can act on, when the layer that failed can tell it; the
// error dialog's headline names it in place of the number's explanation.
enum class Causa {
    Nenhuma,
    // These two may name the folder and the system's reason, then NomeDiario
    // when the folder is the one the program keeps its journals in.
    DiscoCheio,
    PastaSomenteLeitura,
    ArquivoSomenteLeitura,
    ArquivoEmUso,
    BancoEmUso,
    BancoSomenteLeitura,
    BancoDanificado,
    ServidorInacessivel,
    ConexaoEncerrada, // the server ended this session (another session asked it) and still answers
    CommitRecusado,   // the COMMIT refused (a deferred check); nothing of it stays
    // These name what failed (Erro::nomes).
    PastaNaoCriada,    // the folder that could not be made
    PastaRemovida,     // the folder removed while the file was written
    NaoEPasta,         // the path that stands where a folder should be
    CaminhoEPasta,     // the file's path, which is a folder
    SenhaRecusada,     // the user the server refused
    ValorLongo,        // the key and the INI file
    TabelaInexistente, // the table
    BancoInexistente,  // the database file
    NaoEArquivo,       // the file's path, which holds a link, a pipe or a device
    TravaRecusada,     // the folder whose files could not be locked
    PastaDiario,       // the journals' folder, what stands in its way (or empty), the system's reason
    PastaDiarioAlheia, // the journals' folder, of another user or open to others' writes
    NomeLongo,         // the file's path, and the most bytes its name may have
    CaminhoLongo,      // the path, the most bytes it may have, then NomeDiario when it is the journals' folder
};

// The third of Erro::nomes for a full disk or a folder that cannot be
// written, when that folder is the program's own journals'.
inline const QString NomeDiario = QStringLiteral("diario");

// A runtime error as the original runtime raised it: number, source and
// description. Thrown where the program raises an error, caught where it is
// handled (mostly by TrataErro).
class Erro : public std::exception {
public:
    Erro(int numero, QString origem, QString descricao, Causa causa = Causa::Nenhuma, QStringList nomes = {});

    int numero() const { return numero_; }
    Causa causa() const { return causa_; }
    // What the cause names (a path, a table, a key and its file).
    const QStringList& nomes() const { return nomes_; }
    const QString& origem() const { return origem_; }
    const QString& descricao() const { return descricao_; }
    // The statement that failed when it is not the last one the program sent (a COMMIT); empty otherwise.
    const QString& comando() const { return comando_; }
    void defineComando(QString comando) { comando_ = std::move(comando); }
    // What the user must also know of the failure's outcome (where a file of
    // theirs was left); shown after the explanation. Empty otherwise.
    const QString& nota() const { return nota_; }
    void defineNota(QString nota) { nota_ = std::move(nota); }
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    int numero_;
    QString origem_;
    QString descricao_;
    Causa causa_;
    QStringList nomes_;
    QString comando_;
    QString nota_;
    std::string texto_;
};

// The numbers the program relies on.
namespace erros {
constexpr int ArgumentoInvalido = 5;   // "Invalid procedure call or argument"
constexpr int Estouro = 6;             // "Overflow"
constexpr int TipoIncompativel = 13;   // "Type mismatch"
constexpr int UsoInvalidoNull = 94;    // "Invalid use of Null"
constexpr int AcessoArquivo = 75;      // "Path/File access error"
constexpr int ObjetoNaoDefinido = 91;  // "Object variable or With block variable not set"
constexpr int MembroNaoSuportado = 438; // "Object doesn't support this property or method"
constexpr int BancoDados = 9999;       // raised by the program for database and validation failures
}

// The cause of a failed operation on a file: its errno (ENOSPC, EROFS,
// EACCES, ...), else what the file's folder shows now (a read-only mount, no
// free space, no right to write), since Qt's file classes lose errno on some
// paths.
Causa CausaDeFalhaEmArquivo(int numeroErrno, const QString& arquivo);

} // namespace kadrel
