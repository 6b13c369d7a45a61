/*
 * Checks whether a server answers ICMP echo, and turns a dotted IPv4 address into a number.
 * PingServidor resolves the name once and then sends three echoes in turn, with sequence numbers 1
 * to 3. Each echo uses a socket of its own that waits at most 200 ms for its reply, and
 * PingServidor returns what the third one found. Each request carries the process's identifier,
 * its sequence and nine bytes of data, with the checksum from somaVerificacao.
 */
#include "core/conexao.h"

#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>

namespace kadrel {

namespace {

constexpr int TempoEsperaMs = 200;
constexpr char DadosEco[] = "Echo This";   // 9 bytes, no terminator sent

// The server's IPv4 address: a dotted address as it stands, a host name
// resolved (the echo would otherwise go to address 0).
std::optional<in_addr> resolve(const QString& servidor)
{
    const QByteArray nome = servidor.trimmed().toUtf8();
    if (nome.isEmpty())
        return std::nullopt;
    addrinfo dicas{};
    dicas.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    // Only IPv4 results are asked for, and the first one is taken.
    if (getaddrinfo(nome.constData(), nullptr, &dicas, &lista) != 0 || !lista)
        return std::nullopt;
    in_addr a = reinterpret_cast<sockaddr_in*>(lista->ai_addr)->sin_addr;
    freeaddrinfo(lista);
    return a;
}

uint16_t somaVerificacao(const unsigned char* p, size_t n)
{
    // Sums the bytes as big-endian 16-bit words, an odd last byte as a high byte with a zero low
    // byte, folds the carries back in and returns the complement.
    uint32_t soma = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        soma += uint32_t(p[i]) << 8 | p[i + 1];
    if (n & 1)
        soma += uint32_t(p[n - 1]) << 8;
    while (soma >> 16)
        soma = (soma & 0xFFFF) + (soma >> 16);
    return uint16_t(~soma);
}

// One ICMP echo. An ICMP datagram socket needs no privilege where the system
// allows it (net.ipv4.ping_group_range); otherwise a raw socket, as root.
bool enviaEco(const in_addr& destino, uint16_t sequencia)
{
    bool bruto = false;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s < 0) {
        s = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        bruto = true;
    }
    if (s < 0)
        return false;

    const uint16_t id = uint16_t(getpid());
    // The packet is eight bytes of header and the nine data bytes. The zero fill leaves the code
    // and the checksum field at 0 while the sum is taken.
    unsigned char pacote[8 + sizeof(DadosEco) - 1] = {};
    pacote[0] = ICMP_ECHO;
    pacote[4] = id >> 8;
    pacote[5] = id & 0xFF;
    pacote[6] = sequencia >> 8;
    pacote[7] = sequencia & 0xFF;
    std::memcpy(pacote + 8, DadosEco, sizeof(DadosEco) - 1);
    const uint16_t soma = somaVerificacao(pacote, sizeof pacote);
    pacote[2] = soma >> 8;
    pacote[3] = soma & 0xFF;

    sockaddr_in para{};
    para.sin_family = AF_INET;
    para.sin_addr = destino;
    bool respondeu = false;
    if (sendto(s, pacote, sizeof pacote, 0, reinterpret_cast<sockaddr*>(&para), sizeof para) == ssize_t(sizeof pacote)) {
        using relogio = std::chrono::steady_clock;
        // The 200 ms count from the send, not from each wait, so packets that do not match do not
        // lengthen the wait.
        const auto limite = relogio::now() + std::chrono::milliseconds(TempoEsperaMs);
        while (!respondeu) {
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - relogio::now()).count();
            if (resta <= 0)
                break;
            pollfd p{s, POLLIN, 0};
            // A time-out or a failing poll ends the wait with no reply.
            if (poll(&p, 1, int(resta)) <= 0)
                break;
            unsigned char resposta[1500];
            sockaddr_in de{};
            socklen_t tamanhoDe = sizeof de;
            const ssize_t n = recvfrom(s, resposta, sizeof resposta, 0, reinterpret_cast<sockaddr*>(&de), &tamanhoDe);
            if (n <= 0)
                continue;
            const unsigned char* icmp = resposta;
            ssize_t resto = n;
            if (bruto) {
                // A raw socket hands the IP header too, and every ICMP packet
                // of the machine (our own request on loopback among them).
                const ssize_t cabecalho = (resposta[0] & 0x0F) * 4;
                if (n < cabecalho + 8 || de.sin_addr.s_addr != destino.s_addr)
                    continue;
                icmp += cabecalho;
                resto -= cabecalho;
                if ((uint16_t(icmp[4]) << 8 | icmp[5]) != id)
                    continue;
            }
            // A packet counts as the reply when it is an echo reply with this request's sequence;
            // on the datagram socket its bytes are read as the ICMP message from the first byte.
            if (resto >= 8 && icmp[0] == ICMP_ECHOREPLY && (uint16_t(icmp[6]) << 8 | icmp[7]) == sequencia)
                respondeu = true;
        }
    }
    close(s);
    return respondeu;
}

} // namespace

bool PingServidor(const QString& EnderecoServidor)
{
    const std::optional<in_addr> destino = resolve(EnderecoServidor);
    if (!destino)
        return false;
    bool respondeu = false;
    for (uint16_t i = 1; i <= 3; ++i)
        respondeu = enviaEco(*destino, i);
    if (respondeu)
        QCoreApplication::processEvents();
    return respondeu;
}

qint32 EnderecoParaLong(const QString& EnderecoIp)
{
    const QStringList partes = EnderecoIp.split(u'.');
    // Anything but four parts, a part that is not a number, or a part above 255 gives 0.
    if (partes.size() != 4)
        return 0;
    quint32 valor = 0;
    for (int i = 3; i >= 0; --i) {
        bool ok = false;
        const uint parte = partes.at(i).trimmed().toUInt(&ok);
        if (!ok || parte > 255)
            return 0;
        valor = valor << 8 | parte;
    }
    return qint32(valor);
}

} // namespace kadrel
