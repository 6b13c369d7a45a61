#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QCryptographicHash;

namespace kadrel {

struct IdArquivo;

// A row the lock an export commits writes, as the layer that writes it
// describes it: its table, the column and value that mark the row locked, and
// the columns that find the row with their values (numbers and dates), in
// their order. That layer builds its statement from it; the run's journal
// keeps it as data, so that after a crash the database tells whether that
// commit held.
struct LinhaDeBloqueio {
    enum class Tipo { Numero, Data };
    struct Chave {
        QString coluna;
        Tipo tipo = Tipo::Numero;
        QVariant valor;
    };
    QString tabela;
    QList<Chave> chaves;
    QString colunaTravada;
    QString valorTravada;
};

// A file that an export writes. The bytes go to a work file of its own in the
// final folder ("<final name>.<7 letters or digits>.parcial", unique per run, so
// two copies of the program never share one), held under an advisory lock
// (flock) while its run owns it where the file system grants one; Conclui()
// flushes it to disk and only then gives it the final name. A run that fails,
// or an object destroyed before Conclui(), leaves no file under the final name
// and keeps the file that was there before. Every file a run makes is entered
// in a journal in the program folder before it exists (its identity right
// after, and again after each rename); what a run killed outright leaves,
// Arruma and ArrumaPasta put right from that journal alone. A folder, a link
// or a pipe under the final name is refused, never replaced.
// The final name is taken by a rename that never replaces, or a hard link
// where renames take no flags; where the file system has neither (FAT, exFAT)
// the name is taken when it is seen free, and a file another program puts
// there in the instant between the look and the rename is replaced.
class ArquivoExportacao {
public:
    ArquivoExportacao();
    ~ArquivoExportacao();
    ArquivoExportacao(const ArquivoExportacao&) = delete;
    ArquivoExportacao& operator=(const ArquivoExportacao&) = delete;

    // When `caminhoFinal` (a local path) already holds a file, asks whether to
    // replace it: true for "Sim" or when there is no file, false for "Não".
    // The file's identity is noted as it is asked about.
    static bool PodeSubstituir(const QString& caminhoFinal);

    // Opens the work file (the folder is created when missing, and what dead
    // runs left in it is put right first: ArrumaPasta); error 75 when it
    // cannot be opened, or when the names the run makes would pass the
    // system's limits on a name or a path (the error names the limit). A file
    // already under the final name is the one the caller asked about
    // (PodeSubstituir, just before): Conclui replaces it, when it is still the
    // file the user was asked about; another one is asked about at the end.
    void Abre(const QString& caminhoFinal);
    bool Aberto() const;
    const QString& CaminhoFinal() const { return final_; }

    // Appends bytes, or text converted to Windows-1252; error 75 on a failed write.
    void Escreve(const QByteArray& bytes);
    void Escreve(const QString& texto);

    // Flushes the work file to disk and gives it the final name, in one step
    // that replaces nothing but the file there at Abre. When another file has
    // taken the name meanwhile the user is asked now: "Sim" replaces it, "Não"
    // keeps it, drops the work file and returns false (the run made no file).
    // Error 75 when a step fails (the work file is then removed; another
    // file the step could not put back stays where the error's note says).
    // An older file that cannot be removed once the new one stands is told,
    // with where it stayed.
    [[nodiscard]] bool Conclui();
    // The same, with a step that must hold for the file to stand (a commit):
    // it runs once the file has its final name, and when it fails the name
    // goes back to what it was (the replaced file, or none) and its error
    // reaches the caller. A replaced file that cannot go back keeps the name
    // it was put aside under, which the error's note gives (Erro::nota).
    [[nodiscard]] bool Conclui(const std::function<void()>& confirma);

    // For a caller about to open a transaction for the confirmation: flushes
    // the work file to disk and, when a file other than the one already asked
    // about holds the final name, asks now, so that no question waits while
    // the transaction holds the database. False for "Não" (the work file
    // dropped: the run made no file).
    [[nodiscard]] bool PerguntaAntes();
    enum class Fim { Concluido, NomeMudou };
    // Conclui(confirma) without any question, under the caller's transaction.
    // NomeMudou when yet another file took the final name after PerguntaAntes:
    // nothing renamed, the work file kept; the caller ends its transaction and
    // starts again from PerguntaAntes.
    [[nodiscard]] Fim ConcluiSemPerguntar(const std::function<void()>& confirma);

    // Drops the work file; the final name is left as it was.
    void Descarta();

    // Puts right what runs killed outright (kill -9, a power cut) left, as
    // their journals tell: a file whose lock rows the database does not hold
    // goes back to the file it replaced (or away, when it replaced none), a
    // work file goes. Only journalled files whose identity still matches are
    // touched; a run still alive, a run whose database session the server
    // still holds (its COMMIT may yet land), and a run whose database is not
    // the one open now, are left for later. A journal with a line that does
    // not read, or naming a file outside its final name's folder or of a shape
    // no run makes, is never acted on and kept. Nothing is thrown. The start
    // waits a few seconds in all for another program's lock (the first
    // statement refused ends its wait), asks the database who it is once, and
    // tells once, in one box, the files the journals it keeps name.
    static void Arruma();
    // The same for the runs whose final name is in `pasta`, within the
    // export's run and its wait; nothing is told.
    static void ArrumaPasta(const QString& pasta);

    // Before the transaction of a confirmation: takes a lock of the database
    // session's own (where the engine has one), held until the run ends, and
    // reads what the server says the database is. The journal keeps both, so
    // that after a crash nothing is settled while that session's COMMIT may
    // still land, nor against another database. Error of the database when the
    // lock cannot be taken.
    void TrancaSessao();

    // Journals a row the lock about to be committed writes. Names that are
    // not plain (letters, digits, _), a locked value not of letters and
    // digits, or a value not of its column's kind are a programming error
    // (error 75).
    void AnotaBloqueio(const LinhaDeBloqueio& linha);

    // Ends the process outright at the named step when KADREL_PARA_EM names it,
    // or stops it there for "<step>:pausa" (the crash tests); nothing otherwise.
    static void PontoDeParada(const char* passo);

private:
    struct Diario;
    enum class Passo { Feito, Mantido, Mudou };
    Passo daNome(const std::function<void()>& confirma, bool podePerguntar);
    Passo tomaNome(const QByteArray& de, const QByteArray& para, bool confirmado, bool podePerguntar,
                   QByteArray& reserva);
    bool substitui(const QByteArray& de, const QByteArray& para, const IdArquivo& anterior, bool guarda,
                   QByteArray& reserva);
    [[noreturn]] void trocaSemVolta(int numero, const QByteArray& de, const QByteArray& para);
    QString confirmaNoNome(const std::function<void()>& confirma, const QByteArray& de, const QByteArray& para,
                           const QByteArray& reserva);
    void sincroniza();
    [[noreturn]] void falha(int numero);
    [[noreturn]] void falhaComNota(int numero, const QString& nota);
    void marcaPendente();
    void largaMarca();
    void recusaNaoArquivo();
    void esvazia();
    int fd_ = -1;       // the work file, while it is open
    QByteArray buffer_; // bytes not yet written: written in blocks, with errno at hand for a failure
    std::unique_ptr<QCryptographicHash> resumo_; // the digest of every byte written, for the journal
    QString trabalho_;   // the work file's path
    QString final_;
    QString marca_; // while a confirmation is pending: the file that says so
    int marcaFd_ = -1;
    bool sincronizado_ = false;
    std::unique_ptr<IdArquivo> existente_; // the file under the final name the user agreed to replace
    int limpeza_ = 0;   // the work file's removal at the program's end
    std::unique_ptr<Diario> diario_;
    QList<QByteArray> bloqueios_; // the journal's lines of the lock this run commits
    qint64 sessao_ = 0;           // the key of the session's lock while the run holds it
    QString banco_;               // the database as its server named it before the transaction
    void soltaSessao();
};

// Makes a folder and those above it. Error 75 that names what is in the way:
// a file standing on the path (Causa::NaoEPasta) or a folder that cannot be
// made (Causa::PastaNaoCriada).
void CriaPasta(const QString& pasta);

// A whole export made in memory (a workbook) written the same way: work file,
// sync, final name; error 75 when that fails; false when the user kept a file
// that took the name meanwhile. Asking first is the caller's.
[[nodiscard]] bool GravaArquivoExportacao(const QString& caminhoFinal, const QByteArray& bytes);

// The success message of an export that names its file: the message, then
// the file written on a line of its own.
QString MensagemComArquivo(const QString& mensagem, const QString& caminho);

} // namespace kadrel
