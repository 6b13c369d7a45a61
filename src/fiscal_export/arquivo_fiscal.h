#pragma once
#include "core/arquivo_exportacao.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kadrel {

// The fiscal exchange file of one run: Windows-1252 text, one record a line,
// lines separated by CR LF. A record is "|" + type + "|" and each field
// followed by "|". Before a record the line left open by the previous one is
// ended (nothing at the start of a line); records 0000, the branch's 0010,
// 4700 and 4750 end their own line at once, the others leave it open.
//
// The run writes into a work file of its own beside the final one
// (ArquivoExportacao); only Conclui() gives it the final name, so a run that
// fails never leaves a half-written file that looks like a finished export.
class ArquivoFiscal {
public:
    ArquivoFiscal();
    ~ArquivoFiscal();   // an open work file is discarded
    ArquivoFiscal(const ArquivoFiscal&) = delete;
    ArquivoFiscal& operator=(const ArquivoFiscal&) = delete;

    // Opens the work file for `caminhoFinal` (a local path); error 75 when it cannot.
    void Abre(const QString& caminhoFinal);
    bool Aberto() const;
    const QString& CaminhoFinal() const { return arquivo_.CaminhoFinal(); }

    // One record from its type and fields; `terminaLinha` ends its line at once.
    void Registro(const QString& tipo, const QStringList& campos, bool terminaLinha = false);
    // A record built by plain concatenation ("|0000|" + digits + "|"), framed like the others.
    void Linha(const QString& texto, bool terminaLinha = false);
    // Record 4750: no line check before it (it always follows a line already ended), ends its line.
    void Registro4750(const QStringList& campos);

    // Flushes the work file to disk and gives it the final name, replacing the
    // file of that name the run asked about (ArquivoExportacao::PodeSubstituir);
    // false when the user kept a file that took the name during the run.
    [[nodiscard]] bool Conclui();
    // Closes and removes the work file.
    void Descarta();

private:
    void registro(QStringView tipo, const QStringList& campos, bool verificaLinha, bool terminaLinha);
    void escreveSeCheio();
    void escreveBloco();
    static constexpr qsizetype Bloco = 64 * 1024;
    ArquivoExportacao arquivo_;
    QByteArray linha_;
    bool linhaAberta_ = false;
};

// A field's text as the file takes it (CampoWindows1252): a "|" or a control character becomes a blank.
QString CampoArquivo(QString texto);

// The record line of a type and its fields: "|0150|UN|UN|".
QString LinhaRegistro(const QString& tipo, const QStringList& campos);

} // namespace kadrel
