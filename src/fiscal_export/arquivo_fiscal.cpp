#include "fiscal_export/arquivo_fiscal.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

namespace kadrel {

QString CampoArquivo(QString texto)
{
    // The format has no escape: a bar would shift every later field and a line
    // break would split the record. Made final before it is written: composed on
    // its own (U+037E is ";"), never with the field beside it.
    return CampoWindows1252(texto, u"|");
}

QString LinhaRegistro(const QString& tipo, const QStringList& campos)
{
    QString linha = QStringLiteral("|") + tipo + QStringLiteral("|");
    for (const QString& c : campos)
        linha += CampoArquivo(c) + QStringLiteral("|");
    return linha;
}

ArquivoFiscal::ArquivoFiscal() = default;

ArquivoFiscal::~ArquivoFiscal() = default;

void ArquivoFiscal::Abre(const QString& caminhoFinal)
{
    arquivo_.Abre(caminhoFinal);
    linha_.resize(0);
    linha_.reserve(2 * Bloco);
    linhaAberta_ = false;
}

bool ArquivoFiscal::Aberto() const { return arquivo_.Aberto(); }

// The lines are built in Windows-1252 straight from the fields, in a buffer the
// file keeps and hands to the work file by blocks: no text of the whole line is
// made and converted once more, and no write per line.
void ArquivoFiscal::registro(QStringView tipo, const QStringList& campos, bool verificaLinha, bool terminaLinha)
{
    qsizetype maximo = tipo.size() + 6;
    for (const QString& c : campos)
        maximo += c.size() + 1;
    const qsizetype inicio = linha_.size();
    linha_.resize(inicio + maximo);
    char* p = linha_.data() + inicio;
    if (verificaLinha && linhaAberta_) {
        *p++ = '\r';
        *p++ = '\n';
    }
    *p++ = '|';
    p = EscreveWindows1252(p, tipo, true);
    *p++ = '|';
    for (const QString& c : campos) {
        p = EscreveWindows1252(p, CampoArquivo(c));
        *p++ = '|';
    }
    if (terminaLinha) {
        *p++ = '\r';
        *p++ = '\n';
    }
    linha_.resize(p - linha_.constData());
    linhaAberta_ = !terminaLinha;
    escreveSeCheio();
}

void ArquivoFiscal::Linha(const QString& texto, bool terminaLinha)
{
    if (linhaAberta_)
        linha_.append("\r\n", 2);
    // Through CampoLimpo, as every field of a record: one record, one line.
    AcrescentaWindows1252(linha_, CampoWindows1252(texto));
    if (terminaLinha)
        linha_.append("\r\n", 2);
    linhaAberta_ = !terminaLinha;
    escreveSeCheio();
}

void ArquivoFiscal::escreveSeCheio()
{
    if (linha_.size() >= Bloco)
        escreveBloco();
}

void ArquivoFiscal::escreveBloco()
{
    if (linha_.isEmpty())
        return;
    arquivo_.Escreve(linha_);
    linha_.resize(0);   // keeps the buffer's room
}

void ArquivoFiscal::Registro(const QString& tipo, const QStringList& campos, bool terminaLinha)
{
    registro(tipo, campos, true, terminaLinha);
}

void ArquivoFiscal::Registro4750(const QStringList& campos) { registro(u"4750", campos, false, true); }

bool ArquivoFiscal::Conclui()
{
    if (!Aberto())
        return false;
    escreveBloco();
    return arquivo_.Conclui();
}

void ArquivoFiscal::Descarta()
{
    linha_.clear();
    arquivo_.Descarta();
}

} // namespace kadrel
