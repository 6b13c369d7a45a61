#include "core/aviso_diarios.h"
#include "core/arquivo_exportacao_interno.h"
#include "core/diario_exportacao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/campo_limpo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kadrel::arquivo_interno {

namespace {
// A screenful: the lines of files a box shows, and the characters of a path.
constexpr qsizetype LinhasNoAviso = 12;
constexpr qsizetype LarguraCaminho = 100;

QString pastaAvisados()
{
    return QDir(PastaDiario()).filePath(u"avisados"_s);
}

QString nota(char tipo, bool comAnterior)
{
    switch (tipo) {
    case 'T':
        // After an exchange of names the older file is at the work name.
        return comAnterior ? u" (arquivo de trabalho, ou o arquivo anterior)"_s : u" (arquivo de trabalho)"_s;
    case 'A': return u" (arquivo anterior)"_s;
    case 'M':
    case 'P': return u" (marca)"_s;
    default: return {};
    }
}

// The start and the end of a long path, each cut where a character ends
// (a surrogate pair, a letter and its marks kept whole).
QString encurta(const QString& caminho)
{
    if (caminho.toUcs4().size() <= LarguraCaminho)
        return caminho;
    qsizetype fim = caminho.size();
    for (qsizetype n = 0; n < LarguraCaminho / 2 + 4; ++n)
        fim -= fim >= 2 && caminho[fim - 1].isLowSurrogate() && caminho[fim - 2].isHighSurrogate() ? 2 : 1;
    QTextBoundaryFinder fronteiras(QTextBoundaryFinder::Grapheme, caminho);
    fronteiras.setPosition(fim);
    if (!fronteiras.isAtBoundary())
        fim = fronteiras.toNextBoundary();
    return NomeCortado(caminho, LarguraCaminho / 2 - 5) + caminho.mid(fim);
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// Claims the telling of a kept journal before it is told: its mark made
// whole, holding the journal's identity, before it takes its name, never
// replacing one (CriaInteiro). A mark of that identity was told there. A mark
// of another identity (the journal changed since), or an empty one (left by a
// start that died, or a full disk: no start shows one it is writing), is
// moved aside by one start only, which makes the new one. Where no mark can
// be made, the journal is told all the same: nothing of the user's is hidden.
bool reclama(const QString& caminho, const QByteArray& marca, bool& feita)
{
    const QByteArray local = QFile::encodeName(caminho);
    NovoArquivo novo{.pasta = QFileInfo(caminho).absolutePath(),
                     .nome = local,
                     .modo = O_WRONLY,
                     .permissoes = 0600,
                     .tranca = false};
    novo.prepara = [&](int fd) { return EscreveTudo(fd, marca); };
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        novo.provisorio = local + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".novo";
        if (const int fd = CriaInteiro(novo); fd >= 0) {
            feita = true;
            ::close(fd);
            return true;
        }
        if (errno != EEXIST)
            return true;
        if (le(caminho) == marca)
            return false;
        const QByteArray aparte = local + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
            + ".velha";
        if (::rename(local.constData(), aparte.constData()) == 0)
            ::unlink(aparte.constData());
    }
    return le(caminho) != marca;
}
} // namespace

DiarioGuardado DiarioGuardado::Le(int fd, const QString& nome)
{
    DiarioGuardado d;
    d.diario = nome;
    d.marca = TextoIdentidade(IdArquivo::DeDescritor(fd));
    const QByteArray texto = LeDiario(fd).left(LimiteDiario);
    // Only "F path" and "N kind path" are looked at; every other line is passed over.
    QList<std::pair<char, QString>> nomes;
    bool comAnterior = false;
    for (const QByteArray& linha : texto.split('\n')) {
        const QList<QByteArray> c = linha.split(' ');
        if (c.value(0) == "O")
            comAnterior = true;
        else if (c.value(0) == "F" && c.size() >= 2)
            nomes.append({'F', QFile::decodeName(QByteArray::fromPercentEncoding(c[1]))});
        else if (c.value(0) == "N" && c.size() >= 3 && c[1].size() == 1)
            nomes.append({c[1][0], QFile::decodeName(QByteArray::fromPercentEncoding(c[2]))});
    }
    for (const auto& [tipo, caminho] : std::as_const(nomes)) {
        struct stat st {};
        if (!QDir::isAbsolutePath(caminho) || QDir::cleanPath(caminho) != caminho
            || ::lstat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || std::any_of(d.arquivos.cbegin(), d.arquivos.cend(),
                           [&](const Arquivo& a) { return a.caminho == caminho; }))
            continue;
        d.arquivos.append({caminho, nota(tipo, comAnterior)});
    }
    return d;
}

QString TextoGuardados(const QList<DiarioGuardado>& guardados)
{
    // Each file once, what was done to it first: the screenful is shared, the rest counted.
    QSet<QString> vistos;
    QStringList mantidos, feitos;
    qsizetype total = 0;
    const auto poe = [&](QStringList& linhas, const DiarioGuardado::Arquivo& a) {
        if (vistos.contains(a.caminho))
            return;
        vistos.insert(a.caminho);
        if (++total <= LinhasNoAviso)
            linhas << QDir::toNativeSeparators(encurta(a.caminho)) + a.nota;
    };
    for (const DiarioGuardado& d : guardados)
        for (const DiarioGuardado::Arquivo& a : d.feitos)
            poe(feitos, a);
    for (const DiarioGuardado& d : guardados)
        for (const DiarioGuardado::Arquivo& a : d.arquivos)
            poe(mantidos, a);
    QStringList partes;
    if (!mantidos.isEmpty())
        partes << u"Exportações interrompidas deixaram arquivos que o sistema manteve como estão, por não poder "
                  u"decidir sobre eles. Verifique-os:\n\n"_s
                + mantidos.join(u'\n');
    if (!feitos.isEmpty())
        partes << (mantidos.isEmpty() ? u"Exportações interrompidas deixaram arquivos. "_s : QString())
                + u"O que o sistema fez com arquivos dessas exportações:\n\n"_s + feitos.join(u'\n');
    if (total > LinhasNoAviso)
        partes.last() += u"\n... e mais %1 arquivo(s)."_s.arg(total - LinhasNoAviso);
    return partes.join(u"\n\n"_s) + u"\n\nOs registros dessas exportações estão na pasta "_s
        + QDir::toNativeSeparators(encurta(PastaDiario())) + u'.';
}

void AvisaGuardados(const QList<DiarioGuardado>& guardados)
{
    const QDir avisados(pastaAvisados());
    // A mark whose journal is gone (settled, or removed by the user) goes with it.
    for (const QString& nome : avisados.entryList(QDir::Files | QDir::Hidden))
        if (!QFileInfo::exists(QDir(PastaDiario()).filePath(nome)))
            QFile::remove(avisados.filePath(nome));
    if (!guardados.isEmpty())
        QDir().mkpath(avisados.path());
    // Claimed before the box: remembered beside the journals, so that neither another start now nor the next
    // one tells again. One sync for them all: a mark a crash loses only tells again.
    QList<DiarioGuardado> novos;
    bool feitas = false;
    for (const DiarioGuardado& d : guardados)
        if (reclama(avisados.filePath(d.diario), d.marca, feitas) || !d.feitos.isEmpty())
            novos << d;
    if (feitas)
        SincronizaPasta(avisados.path());
    qsizetype arquivos = 0;
    for (const DiarioGuardado& d : std::as_const(novos))
        arquivos += d.arquivos.size() + d.feitos.size();
    if (arquivos == 0)
        return;
    ArquivoExportacao::PontoDeParada("antes-aviso");
    MsgInformacao(TextoGuardados(novos));
}

} // namespace kadrel::arquivo_interno
