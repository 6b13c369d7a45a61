#include "fiscal_export/arquivo_fiscal.h"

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

void ArquivoFiscal::escreve(const QString& texto) { arquivo_.Escreve(texto); }

void ArquivoFiscal::Linha(const QString& texto, bool terminaLinha)
{
    QString saida;
    if (linhaAberta_)
        saida += QStringLiteral("\r\n");
    saida += texto;
    if (terminaLinha)
        saida += QStringLiteral("\r\n");
    escreve(saida);
    linhaAberta_ = !terminaLinha;
}

void ArquivoFiscal::Registro(const QString& tipo, const QStringList& campos, bool terminaLinha)
{
    Linha(LinhaRegistro(tipo, campos), terminaLinha);
}

void ArquivoFiscal::Registro4750(const QStringList& campos)
{
    escreve(LinhaRegistro(QStringLiteral("4750"), campos) + QStringLiteral("\r\n"));
    linhaAberta_ = false;
}

void ArquivoFiscal::Conclui()
{
    if (Aberto())
        arquivo_.Conclui();
}

void ArquivoFiscal::Descarta() { arquivo_.Descarta(); }

} // namespace kadrel
