#include "core/arquivo_exportacao.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <optional>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

struct ArquivoExportacao::Identidade {
    dev_t dispositivo;
    ino_t no;
    timespec alteracao;
    off_t tamanho;

    static std::optional<Identidade> De(const QString& caminho)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
            return std::nullopt;
        return Identidade{st.st_dev, st.st_ino, st.st_mtim, st.st_size};
    }
    bool operator==(const Identidade& o) const
    {
        return dispositivo == o.dispositivo && no == o.no && alteracao.tv_sec == o.alteracao.tv_sec
            && alteracao.tv_nsec == o.alteracao.tv_nsec && tamanho == o.tamanho;
    }
};

namespace {
[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo, Causa causa, const QString& nome)
{
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo), causa,
               {QDir::toNativeSeparators(nome)});
}

// `numeroErrno`: errno right after the failing call (0 when it did not touch the disk).
[[noreturn]] void falhaArquivo(const QString& caminho, const QString& motivo, int numeroErrno = 0)
{
    // What the user sees first is what stands in the way: a folder at the
    // file's name, or the file's folder gone during the run.
    if (numeroErrno == EISDIR || QFileInfo(caminho).isDir())
        falhaArquivo(caminho, motivo, Causa::CaminhoEPasta, caminho);
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (numeroErrno == ENOENT && !QFileInfo(pasta).isDir())
        falhaArquivo(caminho, motivo, Causa::PastaRemovida, pasta);
    throw Erro(erros::AcessoArquivo, QStringLiteral("Kadrel"),
               QStringLiteral("Path/File access error: %1 (%2)").arg(caminho, motivo),
               CausaDeFalhaEmArquivo(numeroErrno, caminho));
}

QString motivoSistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// The nearest path at or above `pasta` that exists and is not a folder; empty when none.
QString arquivoNoCaminho(const QString& pasta)
{
    for (QFileInfo info(QDir::cleanPath(QDir(pasta).absolutePath()));;) {
        if (info.exists())
            return info.isDir() ? QString() : info.absoluteFilePath();
        const QString acima = info.absolutePath();
        if (acima == info.absoluteFilePath())
            return {};
        info = QFileInfo(acima);
    }
}

bool perguntaSubstituir(const QString& caminhoFinal)
{
    return MsgPergunta(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(caminhoFinal)
                       + QStringLiteral(" já existe. Deseja substituí-lo?"), 1)
        == respostas::Sim;
}

// Gives the work file the final name only when no file holds it, in one step,
// so nothing that appears there meanwhile is replaced; where the file system
// lacks that rename, a hard link does the same, and where it has no links
// either the name is taken when it is free. False with errno EEXIST when the
// name is taken.
bool renomeiaSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(de.constData(), para.constData()) == 0) {
        ::unlink(de.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat st {};
    if (::lstat(para.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(de.constData(), para.constData()) == 0;
}
} // namespace

ArquivoExportacao::ArquivoExportacao() = default;

ArquivoExportacao::~ArquivoExportacao() { Descarta(); }

void CriaPasta(const QString& pasta)
{
    if (QFileInfo(pasta).isDir())
        return;
    if (const QString arquivo = arquivoNoCaminho(pasta); !arquivo.isEmpty())
        falhaArquivo(pasta, QStringLiteral("Not a directory: %1").arg(arquivo), Causa::NaoEPasta, arquivo);
    errno = 0;
    if (!QDir().mkpath(pasta)) {
        const int numero = errno;
        falhaArquivo(pasta, numero ? motivoSistema(numero) : QStringLiteral("mkpath failed"), Causa::PastaNaoCriada,
                     pasta);
    }
}

bool ArquivoExportacao::PodeSubstituir(const QString& caminhoFinal)
{
    // A folder under the name is no file to replace: opening says so.
    if (!QFileInfo::exists(caminhoFinal) || QFileInfo(caminhoFinal).isDir())
        return true;
    return perguntaSubstituir(caminhoFinal);
}

void ArquivoExportacao::Abre(const QString& caminhoFinal)
{
    Descarta();
    final_ = caminhoFinal;
    const QFileInfo info(caminhoFinal);
    CriaPasta(info.absolutePath());
    if (info.isDir())
        falhaArquivo(caminhoFinal, QStringLiteral("Is a directory"), Causa::CaminhoEPasta, caminhoFinal);
    existente_.reset();
    if (auto id = Identidade::De(caminhoFinal))
        existente_ = std::make_unique<Identidade>(*id);
    // The work file stands beside the final one so that the rename is one
    // step; its name is new (O_EXCL), so no other run's is ever taken.
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        trabalho_ = info.absoluteFilePath() + u'.'
            + QString::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, u'0');
        fd = ::open(QFile::encodeName(trabalho_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int numero = errno;
        trabalho_.clear();
        falhaArquivo(caminhoFinal, motivoSistema(numero), numero);
    }
    arquivo_ = std::make_unique<QFile>();
    if (!arquivo_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        const QString motivo = arquivo_->errorString();
        Descarta();
        falhaArquivo(caminhoFinal, motivo);
    }
    // A program that ends during the run (Abortar) leaves no work file behind.
    limpeza_ = AoEncerrar([this] { Descarta(); });
    // While the work file is open a run is under way: a failed read ends it.
    IniciaExecucao();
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

bool ArquivoExportacao::Conclui()
{
    return Conclui({});
}

bool ArquivoExportacao::Conclui(const std::function<void()>& confirma)
{
    if (!Aberto())
        falhaArquivo(final_, QStringLiteral("arquivo fechado"));
    // Every byte on the disk before the file takes its name.
    errno = 0;
    if (!arquivo_->flush()) {
        const int numero = errno;
        const QString motivo = arquivo_->errorString();
        Descarta();
        falhaArquivo(final_, motivo, numero);
    }
    if (::fsync(arquivo_->handle()) != 0) {
        const int numero = errno;
        Descarta();
        falhaArquivo(final_, motivoSistema(numero), numero);
    }
    arquivo_->close();
    const QByteArray de = QFile::encodeName(trabalho_);
    const QByteArray para = QFile::encodeName(final_);
    // The file a confirmed run replaces stays under a second name until the
    // confirmation holds, to be put back when it fails: the names are
    // exchanged in one step, or where the file system cannot (FAT, exFAT) it
    // is renamed aside first. No hard link: not every file system has them.
    QByteArray reserva;
    const auto substitui = [&] {
        if (!confirma)
            return ::rename(de.constData(), para.constData()) == 0;
        if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_EXCHANGE) == 0) {
            reserva = de;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        const QByteArray nome = de + ".ant";
        if (::rename(para.constData(), nome.constData()) != 0)
            return false;
        if (::rename(de.constData(), para.constData()) != 0) {
            const int numero = errno;
            ::rename(nome.constData(), para.constData());
            errno = numero;
            return false;
        }
        reserva = nome;
        return true;
    };
    const auto largaReserva = [&] {
        if (!reserva.isEmpty())
            ::unlink(reserva.constData());
    };
    if (!renomeiaSemSubstituir(de, para)) {
        if (errno != EEXIST) {
            const int numero = errno;
            Descarta();
            falhaArquivo(final_, motivoSistema(numero), numero);
        }
        // The file the caller asked about is replaced; any other is the user's to decide now.
        const auto agora = Identidade::De(final_);
        const bool jaPerguntado = existente_ && agora && *agora == *existente_;
        if (!jaPerguntado && !perguntaSubstituir(final_)) {
            Descarta();
            return false;
        }
        if (!substitui()) {
            const int numero = errno;
            Descarta();
            falhaArquivo(final_, motivoSistema(numero), numero);
        }
    }
    // The work file has its final name: what may stand at its path now is the
    // older file, never removed as a work file.
    trabalho_.clear();
    if (confirma) {
        try {
            confirma();
        } catch (...) {
            // The older file back under its name (over the new one), or no file.
            if (reserva.isEmpty() || ::rename(reserva.constData(), para.constData()) != 0)
                ::unlink(para.constData());
            largaReserva();
            Descarta();
            throw;
        }
        largaReserva();
    }
    arquivo_.reset();
    trabalho_.clear();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
    TerminaExecucao();
    return true;
}

bool GravaArquivoExportacao(const QString& caminhoFinal, const QByteArray& bytes)
{
    ArquivoExportacao arquivo;
    arquivo.Abre(caminhoFinal);
    arquivo.Escreve(bytes);
    return arquivo.Conclui();
}

QString MensagemComArquivo(const QString& mensagem, const QString& caminho)
{
    return mensagem + QStringLiteral("\r\n") + QDir::toNativeSeparators(caminho);
}

void ArquivoExportacao::Descarta()
{
    if (limpeza_ != 0) {
        TerminaExecucao();
        RemoveAoEncerrar(std::exchange(limpeza_, 0));
    }
    if (!arquivo_ && trabalho_.isEmpty())
        return;
    arquivo_.reset();
    if (!trabalho_.isEmpty())
        ::unlink(QFile::encodeName(trabalho_).constData());
    trabalho_.clear();
    RemoveAoEncerrar(std::exchange(limpeza_, 0));
}

} // namespace kadrel
