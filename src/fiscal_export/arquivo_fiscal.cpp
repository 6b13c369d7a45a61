#include "fiscal_export/arquivo_fiscal.h"
#include "platform/texto.h"

namespace kadrel {

QString CampoArquivo(QString texto)
{
    // The format has no escape: a bar would shift every later field and a line
    // break would split the record.
    for (QChar& c : texto)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    return texto;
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
    linhaAberta_ = false;
}

bool ArquivoFiscal::Aberto() const { return arquivo_.Aberto(); }

// The line is built in Windows-1252 straight from the fields, in a buffer the
// file keeps: no text of the whole line is made and converted once more.
void ArquivoFiscal::registro(QStringView tipo, const QStringList& campos, bool verificaLinha, bool terminaLinha)
{
    linha_.clear();
    if (verificaLinha && linhaAberta_)
        linha_.append("\r\n", 2);
    linha_.append('|');
    AcrescentaWindows1252(linha_, tipo, true);
    linha_.append('|');
    for (const QString& c : campos) {
        AcrescentaWindows1252(linha_, c, true);
        linha_.append('|');
    }
    if (terminaLinha)
        linha_.append("\r\n", 2);
    arquivo_.Escreve(linha_);
    linhaAberta_ = !terminaLinha;
}

void ArquivoFiscal::Linha(const QString& texto, bool terminaLinha)
{
    linha_.clear();
    if (linhaAberta_)
        linha_.append("\r\n", 2);
    AcrescentaWindows1252(linha_, texto);
    if (terminaLinha)
        linha_.append("\r\n", 2);
    arquivo_.Escreve(linha_);
    linhaAberta_ = !terminaLinha;
}

void ArquivoFiscal::Registro(const QString& tipo, const QStringList& campos, bool terminaLinha)
{
    registro(tipo, campos, true, terminaLinha);
}

void ArquivoFiscal::Registro4750(const QStringList& campos) { registro(u"4750", campos, false, true); }

void ArquivoFiscal::Conclui()
{
    if (Aberto())
        arquivo_.Conclui();
}

void ArquivoFiscal::Descarta() { arquivo_.Descarta(); }

} // namespace kadrel
