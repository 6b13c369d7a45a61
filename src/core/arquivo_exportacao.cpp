#include "core/arquivo_exportacao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <utility>

namespace kadrel {

namespace {
// `numeroErrno`: errno right after the failing call (0 when it did not touch the disk).
[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo, int numeroErrno = 0)
{
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo),
               CausaDeFalhaEmArquivo(numeroErrno, caminho));
}
} // namespace

ArquivoExportacao::ArquivoExportacao() = default;

ArquivoExportacao::~ArquivoExportacao() { Descarta(); }

bool ArquivoExportacao::PodeSubstituir(const QString& caminhoFinal)
{
    if (!QFileInfo::exists(caminhoFinal))
        return true;
    return MsgPergunta(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(caminhoFinal)
                       + QStringLiteral(" já existe. Deseja substituí-lo?"), 1)
        == respostas::Sim;
}

void ArquivoExportacao::Abre(const QString& caminhoFinal)
{
    Descarta();
    final_ = caminhoFinal;
    const QFileInfo info(caminhoFinal);
    errno = 0;
    if (!QDir().mkpath(info.absolutePath()))
        falhaArquivo(caminhoFinal, QStringLiteral("não foi possível criar a pasta"), errno);
    arquivo_ = std::make_unique<QSaveFile>(caminhoFinal);
    // The work file must stand beside the final one so that the rename is atomic.
    arquivo_->setDirectWriteFallback(false);
    errno = 0;
    if (!arquivo_->open(QIODevice::WriteOnly)) {
        const int numero = errno;
        const QString motivo = arquivo_->errorString();
        arquivo_.reset();
        falhaArquivo(caminhoFinal, motivo, numero);
    }
    // A program that ends during the run (Abortar) leaves no work file behind.
    limpeza_ = AoEncerrar([this] { Descarta(); });
}

bool ArquivoExportacao::Aberto() const { return arquivo_ && arquivo_->isOpen(); }

void ArquivoExportacao::Escreve(const QByteArray& bytes)
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    errno = 0;
    if (arquivo_->write(bytes) != bytes.size())
        falhaArquivo(final_, arquivo_->errorString(), errno);
}

void ArquivoExportacao::Escreve(const QString& texto) { Escreve(ParaWindows1252(texto)); }

void ArquivoExportacao::Conclui()
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    // QSaveFile flushes and syncs the work file before it renames it.
    errno = 0;
    const bool ok = arquivo_->commit();
    const int numero = errno;
    const QString motivo = arquivo_->errorString();
    arquivo_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
    if (!ok)
        falhaArquivo(final_, motivo, numero);
}

void GravaArquivoExportacao(const QString& caminhoFinal, const QByteArray& bytes)
{
    ArquivoExportacao arquivo;
    arquivo.Abre(caminhoFinal);
    arquivo.Escreve(bytes);
    arquivo.Conclui();
}

void ArquivoExportacao::Descarta()
{
    if (!arquivo_)
        return;
    arquivo_->cancelWriting();
    arquivo_.reset();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
}

} // namespace kadrel
