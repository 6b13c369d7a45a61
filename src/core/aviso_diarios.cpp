#include "core/aviso_diarios.h"
#include "core/diario_exportacao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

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

QString encurta(const QString& caminho)
{
    if (caminho.size() <= LarguraCaminho)
        return caminho;
    return caminho.left(LarguraCaminho / 2 - 5) + u'…' + caminho.right(LarguraCaminho / 2 + 4);
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}
} // namespace

DiarioGuardado DiarioGuardado::Le(int fd, const QString& nome)
{
    DiarioGuardado d;
    d.diario = nome;
    const IdArquivo id = IdArquivo::DeDescritor(fd);
    d.marca = QByteArray::number(id.dispositivo) + ' ' + QByteArray::number(id.no) + ' '
        + QByteArray::number(id.tamanho) + ' ' + QByteArray::number(id.modificacao) + ' '
        + QByteArray::number(id.mudanca);
    QByteArray texto;
    char bloco[4096];
    for (ssize_t lidos; texto.size() < (1 << 20) && (lidos = ::pread(fd, bloco, sizeof bloco, texto.size())) > 0;)
        texto.append(bloco, lidos);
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
    QStringList linhas;
    qsizetype total = 0;
    for (const DiarioGuardado& d : guardados)
        for (const DiarioGuardado::Arquivo& a : d.arquivos)
            if (++total <= LinhasNoAviso)
                linhas << QDir::toNativeSeparators(encurta(a.caminho)) + a.nota;
    if (total > LinhasNoAviso)
        linhas << u"... e mais %1 arquivo(s)."_s.arg(total - LinhasNoAviso);
    return u"Exportações interrompidas deixaram arquivos que o sistema manteve como estão, por não poder "
           u"decidir sobre eles. Verifique-os:\n\n"_s
        + linhas.join(u'\n') + u"\n\nOs registros dessas exportações estão na pasta "_s
        + QDir::toNativeSeparators(encurta(PastaDiario())) + u'.';
}

void AvisaGuardados(const QList<DiarioGuardado>& guardados)
{
    const QDir avisados(pastaAvisados());
    // A mark whose journal is gone (settled, or removed by the user) goes with it.
    for (const QString& nome : avisados.entryList(QDir::Files | QDir::Hidden))
        if (!QFileInfo::exists(QDir(PastaDiario()).filePath(nome)))
            QFile::remove(avisados.filePath(nome));
    QList<DiarioGuardado> novos;
    for (const DiarioGuardado& d : guardados)
        if (le(avisados.filePath(d.diario)) != d.marca)
            novos << d;
    qsizetype arquivos = 0;
    for (const DiarioGuardado& d : std::as_const(novos))
        arquivos += d.arquivos.size();
    if (arquivos > 0)
        MsgInformacao(TextoGuardados(novos));
    // Told: remembered beside the journals, so that the next start does not tell again.
    if (!novos.isEmpty())
        QDir().mkpath(avisados.path());
    for (const DiarioGuardado& d : std::as_const(novos)) {
        QSaveFile marca(avisados.filePath(d.diario));
        if (marca.open(QIODevice::WriteOnly)) {
            marca.write(d.marca);
            marca.commit();
        }
    }
}

} // namespace kadrel::arquivo_interno
