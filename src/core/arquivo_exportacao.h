#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

namespace kadrel {

// A file that an export writes. The bytes go to a work file of its own in the
// final folder (unique per run, so two copies of the program never share one);
// Conclui() flushes it to disk and only then gives it the final name. A run
// that fails, or an object destroyed before Conclui(), leaves no file under the
// final name and keeps the file that was there before.
class ArquivoExportacao {
public:
    ArquivoExportacao();
    ~ArquivoExportacao();
    ArquivoExportacao(const ArquivoExportacao&) = delete;
    ArquivoExportacao& operator=(const ArquivoExportacao&) = delete;

    // When `caminhoFinal` (a local path) already holds a file, asks whether to
    // replace it: true for "Sim" or when there is no file, false for "Não".
    static bool PodeSubstituir(const QString& caminhoFinal);

    // Opens the work file (the folder is created when missing); error 75 when
    // it cannot be opened.
    void Abre(const QString& caminhoFinal);
    bool Aberto() const;
    const QString& CaminhoFinal() const { return final_; }

    // Appends bytes, or text converted to Windows-1252; error 75 on a failed write.
    void Escreve(const QByteArray& bytes);
    void Escreve(const QString& texto);

    // Flushes the work file to disk and renames it to the final name,
    // replacing a file of that name; error 75 when that fails (the work file
    // is then removed).
    void Conclui();
    // Drops the work file; the final name is left as it was.
    void Descarta();

private:
    std::unique_ptr<QSaveFile> arquivo_;
    QString final_;
    int limpeza_ = 0;   // the work file's removal at the program's end
};

// A whole export made in memory (a workbook) written the same way: work file,
// sync, final name; error 75 when that fails. Asking first is the caller's.
void GravaArquivoExportacao(const QString& caminhoFinal, const QByteArray& bytes);

} // namespace kadrel
