/*
 * Maps the Windows-style folders and paths the program uses onto local ones. Three roots come from
 * environment variables, with defaults under the home folder. CaminhoLocal moves a drive-lettered,
 * backslashed path under the drive-C root and corrects the case of each component that does not
 * exist as written. NomeArquivoSeguro strips separators, control characters and dot pairs.
 */
#include "platform/pastas.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
QString deAmbiente(const char* variavel, const QString& padrao)
{
    const QString v = qEnvironmentVariable(variavel);
    // An unset or empty variable falls back to the default. Either way the path is cleaned, so
    // "a/./b/" becomes "a/b".
    return QDir::cleanPath(v.isEmpty() ? padrao : v);
}

// Each missing component is looked up without regard to case in its folder.
QString resolveCaixa(const QString& caminho)
{
    if (QFileInfo::exists(caminho))
        return caminho;
    const QStringList partes = caminho.split(u'/');
    QString atual = partes.first();
    for (int i = 1; i < partes.size(); ++i) {
        const QString& parte = partes[i];
        QString proximo = atual + u'/' + parte;
        if (!QFileInfo::exists(proximo)) {
            // An empty current part means the path began with "/", so the root is listed. Only a
            // single case-insensitive match is taken. With none or several, the part stays as
            // written, and every later part then stays as written too.
            const QStringList achados = QDir(atual.isEmpty() ? QStringLiteral("/") : atual)
                                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                            .filter(QRegularExpression(
                                                u'^' + QRegularExpression::escape(parte) + u'$',
                                                QRegularExpression::CaseInsensitiveOption));
            if (achados.size() == 1)
                proximo = atual + u'/' + achados.first();
        }
        atual = proximo;
    }
    return atual;
}
} // namespace

QString PastaWindows()
{
    return deAmbiente("KADREL_WINDIR", QDir::homePath() + QStringLiteral("/.config/kadrel"));
}

QString PastaPrograma()
{
    return deAmbiente("KADREL_HOME", QDir::homePath() + QStringLiteral("/.local/share/kadrel"));
}

QString PastaUnidadeC()
{
    return deAmbiente("KADREL_DRIVE_C", QDir::homePath());
}

QString CaminhoLocal(const QString& caminho)
{
    QString c = caminho;
    c.replace(u'\\', u'/');
    // The lookahead takes "C:" only when a slash or the end follows, so "C:\x" becomes the drive-C
    // root plus "/x", while "C:x" is left alone.
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:(?=/|$)"));
    if (unidade.match(c).hasMatch())
        c = PastaUnidadeC() + u'/' + c.mid(2);
    if (c.isEmpty())
        return c;
    return resolveCaixa(QDir::cleanPath(c));
}

QString NomeArquivoSeguro(const QString& texto)
{
    QString nome;
    nome.reserve(texto.size());
    for (const QChar c : texto)
        if (c != u'/' && c != u'\\' && c.category() != QChar::Other_Control)
            nome += c;
    // Until none is left: taking one out may join the dots around it into another.
    while (nome.contains(u".."_s))
        nome.replace(u".."_s, QString());
    return nome;
}

} // namespace kadrel
