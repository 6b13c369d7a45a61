#include "platform/ini.h"
#include "platform/pastas.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <vector>

namespace kadrel {

namespace {

constexpr int TamanhoMaximoValor = 255;

struct Arquivo {
    std::vector<QByteArray> linhas; // without their line ends
    QByteArray fimLinha = "\r\n";
};

bool carrega(const QString& caminho, Arquivo& a)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dados = f.readAll();
    if (!dados.contains("\r\n") && dados.contains('\n'))
        a.fimLinha = "\n";
    qsizetype inicio = 0;
    while (inicio < dados.size()) {
        qsizetype fim = dados.indexOf('\n', inicio);
        if (fim < 0)
            fim = dados.size();
        QByteArray linha = dados.mid(inicio, fim - inicio);
        if (linha.endsWith('\r'))
            linha.chop(1);
        a.linhas.push_back(linha);
        inicio = fim + 1;
    }
    return true;
}

// "[Nome]" gives "Nome"; anything else gives nothing.
bool secaoDaLinha(const QByteArray& linha, QString& nome)
{
    const QString t = DeWindows1252(linha).trimmed();
    if (!t.startsWith(u'['))
        return false;
    const auto fim = t.indexOf(u']');
    nome = t.mid(1, (fim < 0 ? t.size() : fim) - 1).trimmed();
    return true;
}

bool chaveDaLinha(const QByteArray& linha, QString& chave, QString& valor)
{
    const QString t = DeWindows1252(linha);
    const auto igual = t.indexOf(u'=');
    if (igual < 0)
        return false;
    chave = t.left(igual).trimmed();
    valor = t.mid(igual + 1).trimmed();
    return true;
}

bool mesmoNome(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the section's header line, or -1.
int achaSecao(const Arquivo& a, const QString& secao)
{
    QString nome;
    for (size_t i = 0; i < a.linhas.size(); ++i)
        if (secaoDaLinha(a.linhas[i], nome) && mesmoNome(nome, secao))
            return int(i);
    return -1;
}

// Index of the key's line in the section that starts at `cabecalho`, or -1;
// `ultima` receives the section's last line that is not blank.
int achaChave(const Arquivo& a, int cabecalho, const QString& chave, int& ultima)
{
    ultima = cabecalho;
    QString nome, valor;
    for (size_t i = cabecalho + 1; i < a.linhas.size(); ++i) {
        if (secaoDaLinha(a.linhas[i], nome))
            break;
        if (!a.linhas[i].trimmed().isEmpty())
            ultima = int(i);
        if (chaveDaLinha(a.linhas[i], nome, valor) && mesmoNome(nome, chave))
            return int(i);
    }
    return -1;
}

} // namespace

QString LePerfilPrivado(const QString& secao, const QString& chave, const QString& padrao,
                        const QString& arquivo)
{
    Arquivo a;
    if (!carrega(CaminhoLocal(arquivo), a))
        return padrao.left(TamanhoMaximoValor);
    const int cabecalho = achaSecao(a, secao);
    int ultima = 0;
    const int linha = cabecalho < 0 ? -1 : achaChave(a, cabecalho, chave, ultima);
    if (linha < 0)
        return padrao.left(TamanhoMaximoValor);
    QString nome, valor;
    chaveDaLinha(a.linhas[linha], nome, valor);
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        valor = valor.mid(1, valor.size() - 2);
    return valor.left(TamanhoMaximoValor);
}

bool GravaPerfilPrivado(const QString& secao, const QString& chave, const QString& valor,
                        const QString& arquivo)
{
    const QString caminho = CaminhoLocal(arquivo);
    Arquivo a;
    const bool existe = QFileInfo::exists(caminho);
    if (existe && !carrega(caminho, a))
        return false;

    const int cabecalho = achaSecao(a, secao);
    if (cabecalho < 0) {
        a.linhas.push_back(ParaWindows1252(u'[' + secao + u']'));
        a.linhas.push_back(ParaWindows1252(chave + u'=' + valor));
    } else {
        int ultima = cabecalho;
        const int linha = achaChave(a, cabecalho, chave, ultima);
        if (linha >= 0) {
            // The key keeps the spelling the file gave it.
            QString nome, antigo;
            chaveDaLinha(a.linhas[linha], nome, antigo);
            a.linhas[linha] = ParaWindows1252(nome + u'=' + valor);
        } else {
            a.linhas.insert(a.linhas.begin() + ultima + 1, ParaWindows1252(chave + u'=' + valor));
        }
    }

    if (!existe) {
        // Created readable by its owner only: it may hold database credentials.
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile novo(caminho);
        if (!novo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const auto& l : a.linhas) {
        f.write(l);
        f.write(a.fimLinha);
    }
    return f.commit();
}

} // namespace kadrel
