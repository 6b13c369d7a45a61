#include "fiscal_export/arquivo_fiscal.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QFileInfo>

namespace kadrel {

namespace {

[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo)
{
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo));
}
} // namespace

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

ArquivoFiscal::~ArquivoFiscal()
{
    if (Aberto())
        Descarta();
}

void ArquivoFiscal::Abre(const QString& caminhoFinal)
{
    if (Aberto())
        Descarta();
    final_ = caminhoFinal;
    arquivo_ = std::make_unique<QFile>(caminhoFinal + QStringLiteral(".parcial"));
    if (!arquivo_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString motivo = arquivo_->errorString();
        arquivo_.reset();
        falhaArquivo(caminhoFinal, motivo);
    }
    linhaAberta_ = false;
}

bool ArquivoFiscal::Aberto() const { return arquivo_ && arquivo_->isOpen(); }

void ArquivoFiscal::escreve(const QString& texto)
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    const QByteArray bytes = ParaWindows1252(texto);
    if (arquivo_->write(bytes) != bytes.size())
        falhaArquivo(final_, arquivo_->errorString());
}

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
    if (!Aberto())
        return;
    const QString trabalho = arquivo_->fileName();
    if (!arquivo_->flush()) {
        const QString motivo = arquivo_->errorString();
        Descarta();
        falhaArquivo(final_, motivo);
    }
    arquivo_->close();
    arquivo_.reset();
    QFile::remove(final_);
    if (!QFile::rename(trabalho, final_)) {
        QFile::remove(trabalho);
        falhaArquivo(final_, QStringLiteral("não foi possível renomear"));
    }
}

void ArquivoFiscal::Descarta()
{
    if (!arquivo_)
        return;
    const QString trabalho = arquivo_->fileName();
    arquivo_->close();
    arquivo_.reset();
    QFile::remove(trabalho);
}

} // namespace kadrel
