/*
 * Builds one MIME message and sends it over SMTP through libcurl's easy interface, reporting
 * through the object's signals. Send checks the host, recipients, addresses and attachment, then
 * has MontaMensagem build the whole message in memory. During the transfer Le feeds that buffer to
 * libcurl, while AoTransferir and Depura share one Acompanhamento to turn upload counts into
 * percentages and server replies into status lines. Each path out of Send emits either Falhou or
 * Concluido once, and Motivo turns a libcurl code into the user's text.
 */
#include "platform/envio_email.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <curl/curl.h>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// Base64 cut into 76-character lines, each ending in CR LF. The reserve counts 2 bytes per full
// line plus 2 for the last one: 100 input bytes give 136 characters, hence lines of 76 and 60 and
// 140 bytes. Empty input gives an empty result, with no line at all.
QByteArray Base64Linhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// A header word in UTF-8 when it is not plain ASCII. Inside a quoted
// parameter a quote or a backslash would end or bend the value, so
// `entreAspas` encodes those too.
QByteArray Cabecalho(const QString& texto, bool entreAspas = false)
{
    const QByteArray utf8 = texto.toUtf8();
    bool simples = true;
    // Any byte outside 32..126, whether a control character or part of a non-ASCII UTF-8 sequence,
    // switches the whole word to one base64 encoded-word.
    for (char c : utf8)
        simples = simples && uchar(c) >= 32 && uchar(c) < 127 && !(entreAspas && (c == '"' || c == '\\'));
    return simples ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QString UrlDoHost(const QString& host)
{
    return host.contains(u"://"_s) ? host : u"smtp://"_s + host;
}

// Read cursor over the message; `dados` points at Send's local buffer, which must outlive
// curl_easy_perform.
struct Leitura {
    const QByteArray* dados;
    qsizetype pos = 0;
};

// Copies at most tamanho * n bytes from the cursor; once the cursor reaches the end it returns 0,
// which libcurl takes as the end of the upload.
size_t Le(char* destino, size_t tamanho, size_t n, void* usuario)
{
    auto* l = static_cast<Leitura*>(usuario);
    const size_t resto = size_t(l->dados->size() - l->pos);
    const size_t k = std::min(resto, tamanho * n);
    memcpy(destino, l->dados->constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

// State shared by the progress and debug callbacks. `ultimo` starts at -1 so the first percentage,
// even 0, is emitted.
struct Acompanhamento {
    EnvioEmail* envio;
    int ultimo = -1;
    QByteArray pendente;   // a server reply not yet ended by a line break
};

// Emits only when the whole percentage changes: with 1000 bytes to send and 505 sent it reports
// 50. Returning 0 lets the transfer go on.
int AoTransferir(void* usuario, curl_off_t, curl_off_t, curl_off_t total, curl_off_t enviado)
{
    auto* a = static_cast<Acompanhamento*>(usuario);
    if (total > 0) {
        const int p = int(enviado * 100 / total);
        if (p != a->ultimo) {
            a->ultimo = p;
            emit a->envio->Progresso(p);
        }
    }
    return 0;
}

// Only the server's replies become status lines: what the program sends
// holds the login.
int Depura(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario)
{
    auto* a = static_cast<Acompanhamento*>(usuario);
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    // A reply may arrive split across calls, so bytes wait in `pendente` until an LF ends the
    // line. "250 OK\r" is trimmed to "250 OK", blank lines are dropped, and bytes never followed
    // by an LF are never emitted.
    a->pendente.append(dados, qsizetype(tamanho));
    qsizetype fim;
    while ((fim = a->pendente.indexOf('\n')) >= 0) {
        const QString linha = QString::fromUtf8(a->pendente.left(fim)).trimmed();
        a->pendente.remove(0, fim + 1);
        if (!linha.isEmpty())
            emit a->envio->Status(linha);
    }
    return 0;
}

QString Motivo(CURLcode codigo, const QString& host, const char* detalhe)
{
    // `detalhe` is the error buffer Send zeroed, so an empty one means libcurl wrote nothing and
    // its generic text for the code is used; only the default case shows it.
    const QString extra = *detalhe ? QString::fromUtf8(detalhe) : QString::fromUtf8(curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"Servidor de email não encontrado: "_s + host + u"."_s;
    case CURLE_COULDNT_CONNECT:
        return u"Não foi possível conectar ao servidor de email "_s + host + u"."_s;
    case CURLE_OPERATION_TIMEDOUT:
        return u"O servidor de email "_s + host + u" não respondeu a tempo."_s;
    case CURLE_LOGIN_DENIED:
        return u"O servidor de email recusou o usuário ou a senha."_s;
    case CURLE_USE_SSL_FAILED:
        return u"O servidor de email não oferece conexão criptografada; o usuário e a senha não foram enviados."_s;
    default:
        return u"Falha na comunicação com o servidor de email: "_s + extra;
    }
}

} // namespace

EnvioEmail::EnvioEmail(QObject* parent)
    : QObject(parent)
{
    // The static local runs curl_global_init once per process; its result is ignored here, and a
    // failing curl_easy_init is reported by Send.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(iniciado);
}

QStringList EnvioEmail::Destinatarios() const
{
    QStringList r;
    // A blank Delimiter falls back to ";", and blank entries are dropped: "a@x; ;b@y" gives
    // ["a@x", "b@y"].
    for (const QString& d : Recipient.split(Delimiter.isEmpty() ? u";"_s : Delimiter))
        if (!d.trimmed().isEmpty())
            r << d.trimmed();
    return r;
}

bool EnvioEmail::HostLocal(const QString& host)
{
    const QString h = QUrl(UrlDoHost(host.trimmed())).host();
    if (h.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (h == u"::1"_s)
        return true;
    static const QRegularExpression ipv4(u"^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"_s);
    return ipv4.match(h).hasMatch();
}

QByteArray EnvioEmail::MontaMensagem(const QStringList& destinatarios, const QDateTime& data) const
{
    // '_' is outside the base64 alphabet, so this boundary cannot occur inside any base64 line of
    // the parts.
    const QByteArray fronteira = "=_kadrel_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    // Offset in minutes, signed: -10800 seconds becomes -180, written as "-0300". The C locale
    // gives English day and month names.
    const int fuso = data.offsetFromUtc() / 60;
    m += "Date: " + QLocale::c().toString(data, u"ddd, dd MMM yyyy HH:mm:ss"_s).toLatin1()
         + QString::asprintf(" %c%02d%02d", fuso < 0 ? '-' : '+', std::abs(fuso) / 60, std::abs(fuso) % 60).toLatin1()
         + "\r\n";
    m += "From: " + from.trimmed().toUtf8() + "\r\n";
    m += "To: " + destinatarios.join(u", "_s).toUtf8() + "\r\n";
    m += "Subject: " + Cabecalho(Subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@kadrel>\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The text part's headers and body: the message's own content when there is no attachment,
    // otherwise its first part.
    const QByteArray texto = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                             + Base64Linhas(Message.toUtf8());
    const QString anexo = Attachment.trimmed();
    if (anexo.isEmpty())
        return m + texto;
    QFile arquivo(anexo);
    arquivo.open(QIODevice::ReadOnly);
    // The name goes inside quotes, so quotes and backslashes are encoded as well.
    const QByteArray nome = Cabecalho(QFileInfo(anexo).fileName(), true);
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\n" + texto;
    m += "--" + fronteira + "\r\n";
    m += "Content-Type: application/octet-stream; name=\"" + nome + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + nome + "\"\r\n\r\n";
    m += Base64Linhas(arquivo.readAll());
    m += "--" + fronteira + "--\r\n";
    return m;
}

void EnvioEmail::Send()
{
    const QString host = SMTPHost;
    const QStringList destinatarios = Destinatarios();
    // The host is checked only when SMTPHostValidation is set; the recipient check below always
    // runs.
    if (SMTPHostValidation != 0 && host.trimmed().isEmpty()) {
        emit Falhou(u"Servidor de email não informado."_s);
        return;
    }
    if (destinatarios.isEmpty()) {
        emit Falhou(u"Nenhum destinatário informado."_s);
        return;
    }
    if (EmailAddressValidation != 0) {
        static const QRegularExpression endereco(u"^[^@\\s<>,;]+@[^@\\s<>,;]+$"_s);
        // The sender is checked first, then the recipients in order, and only the first bad
        // address is reported.
        for (const QString& e : QStringList{from.trimmed()} + destinatarios)
            if (!endereco.match(e).hasMatch()) {
                emit Falhou(u"Endereço de email inválido: "_s + e);
                return;
            }
    }
    const QString anexo = Attachment.trimmed();
    if (!anexo.isEmpty() && !QFileInfo(anexo).isReadable()) {
        emit Falhou(u"Não foi possível ler o anexo "_s + anexo + u"."_s);
        return;
    }
    const QByteArray mensagem = MontaMensagem(destinatarios, QDateTime::currentDateTime());

    CURL* curl = curl_easy_init();
    if (!curl) {
        emit Falhou(u"Falha ao iniciar o envio de email."_s);
        return;
    }
    // Zeroed so Motivo can tell whether libcurl wrote a detail.
    char erro[CURL_ERROR_SIZE] = {};
    Leitura leitura{&mensagem, 0};
    Acompanhamento acompanhamento{this, -1, {}};
    const QByteArray url = UrlDoHost(host.trimmed()).toUtf8();
    const QByteArray remetente = "<" + from.trimmed().toUtf8() + ">";
    curl_slist* lista = nullptr;
    for (const QString& d : destinatarios)
        lista = curl_slist_append(lista, ("<" + d.toUtf8() + ">").constData());
    const QByteArray usuario = UserName.toUtf8(), senha = Password.toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, remetente.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, lista);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, Le);
    curl_easy_setopt(curl, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensagem.size()));
    // Without this, libcurl never calls AoTransferir; VERBOSE below does the same for Depura.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AoTransferir);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &acompanhamento);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Depura);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &acompanhamento);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(SegundosConexao));
    // A server that stops answering ends the attempt.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Under 1 byte per second for 60 seconds ends the attempt with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The password is handed over only with a user name; with a user, encryption is required
    // unless HostLocal, so a server without it fails with CURLE_USE_SSL_FAILED before the login is
    // sent.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(HostLocal(host) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    } else {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    }
    emit Status(u"Conectando ao servidor "_s + host.trimmed() + u"..."_s);
    // Blocks until the attempt ends; Progresso and Status are emitted from the callbacks on this
    // same thread.
    const CURLcode codigo = curl_easy_perform(curl);
    curl_slist_free_all(lista);
    curl_easy_cleanup(curl);
    if (codigo == CURLE_OK) {
        // If the last percentage reported was not 100, 100 is emitted before Concluido.
        if (acompanhamento.ultimo != 100)
            emit Progresso(100);
        emit Status(u"Mensagem enviada."_s);
        emit Concluido();
    } else {
        emit Falhou(Motivo(codigo, host.trimmed(), erro));
    }
}

} // namespace kadrel
