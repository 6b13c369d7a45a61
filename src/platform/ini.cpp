#include "platform/ini.h"
#include "platform/pastas.h"
#include "platform/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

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

// What a file held when last read, known by its place, size and time of change:
// the data layer reads the INI file before every statement, and a file that has
// not changed need not be read and split again.
struct Identidade {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t tamanho = -1;
    timespec mudanca {};
    bool operator==(const Identidade& o) const
    {
        return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho
            && mudanca.tv_sec == o.mudanca.tv_sec && mudanca.tv_nsec == o.mudanca.tv_nsec;
    }
};

bool identidadeDe(const QString& caminho, Identidade& id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

// Whether a later write must show in the file's time: the time it holds lies
// further back than the file system's step (whole seconds where the time has no
// fraction, a few milliseconds elsewhere) from the moment the read began.
bool assentado(const Identidade& id, const timespec& leitura)
{
    const long long passo = id.mudanca.tv_nsec == 0 ? 2'000'000'000LL : 100'000'000LL;
    const long long mudanca = id.mudanca.tv_sec * 1'000'000'000LL + id.mudanca.tv_nsec;
    const long long inicio = leitura.tv_sec * 1'000'000'000LL + leitura.tv_nsec;
    return inicio - mudanca > passo;
}

struct Lido {
    Identidade id;
    QHash<QString, std::optional<QString>> valores;   // by "secao\nchave" in lower case; nothing when missing
};

std::mutex guardaLidos;
QHash<QString, Lido>& lidos()
{
    static QHash<QString, Lido> h;
    return h;
}

QString chaveLida(const QString& secao, const QString& chave)
{
    return secao.toLower() + u'\n' + chave.toLower();
}

void esquece(const QString& caminho)
{
    std::lock_guard trava(guardaLidos);
    lidos().remove(caminho);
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

namespace {

// The key's value in the file; nothing when the file, the section or the key is missing.
std::optional<QString> leValor(const QString& caminho, const QString& secao, const QString& chave)
{
    Arquivo a;
    if (!carrega(caminho, a))
        return {};
    const int cabecalho = achaSecao(a, secao);
    int ultima = 0;
    const int linha = cabecalho < 0 ? -1 : achaChave(a, cabecalho, chave, ultima);
    if (linha < 0)
        return {};
    QString nome, valor;
    chaveDaLinha(a.linhas[linha], nome, valor);
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        valor = valor.mid(1, valor.size() - 2);
    return valor; // whole: the reader cuts it
}

// leValor through what was found while the file stays unchanged.
std::optional<QString> leValorGuardado(const QString& caminho, const QString& secao, const QString& chave)
{
    timespec leitura {};
    clock_gettime(CLOCK_REALTIME, &leitura);
    Identidade antes;
    if (!identidadeDe(caminho, antes))
        return leValor(caminho, secao, chave);
    const QString k = chaveLida(secao, chave);
    {
        std::lock_guard trava(guardaLidos);
        if (auto it = lidos().constFind(caminho); it != lidos().constEnd() && it->id == antes)
            if (auto v = it->valores.constFind(k); v != it->valores.constEnd())
                return *v;
    }
    const std::optional<QString> valor = leValor(caminho, secao, chave);
    // Kept only when nothing changed the file while it was read.
    Identidade depois;
    std::lock_guard trava(guardaLidos);
    if (assentado(antes, leitura) && identidadeDe(caminho, depois) && depois == antes) {
        if (lidos().size() > 16 && !lidos().contains(caminho))
            lidos().clear();
        Lido& l = lidos()[caminho];
        if (l.id != antes)
            l = Lido{antes, {}};
        l.valores.insert(k, valor);
    }
    return valor;
}

} // namespace

QString LePerfilPrivado(const QString& secao, const QString& chave, const QString& padrao,
                        const QString& arquivo)
{
    return leValorGuardado(CaminhoLocal(arquivo), secao, chave).value_or(padrao).left(TamanhoMaximoValor);
}

qsizetype TamanhoValorPerfil(const QString& secao, const QString& chave, const QString& arquivo)
{
    const std::optional<QString> valor = leValorGuardado(CaminhoLocal(arquivo), secao, chave);
    return valor ? valor->size() : 0;
}

bool GravaPerfilPrivado(const QString& secao, const QString& chave, const QString& valor,
                        const QString& arquivo)
{
    const QString caminho = CaminhoLocal(arquivo);
    esquece(caminho);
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
