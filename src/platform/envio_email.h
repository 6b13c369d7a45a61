#pragma once
// Stand-in for the SMTP component: one message to one or more recipients,
// sent through libcurl. Send() returns once the attempt has ended; before it
// returns the component reports through its four signals.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kadrel {

class EnvioEmail : public QObject {
    Q_OBJECT
public:
    explicit EnvioEmail(QObject* parent = nullptr);

    // Not 0: addresses that are not "name@domain" fail before connecting.
    int EmailAddressValidation = 0;
    // Not 0: a blank host fails before connecting.
    int SMTPHostValidation = 0;
    QString Delimiter = QStringLiteral(";");

    // "host", "host:port", "smtp://host:port" or "smtps://host:port".
    QString SMTPHost;
    QString from;
    QString Message;
    QString Attachment;   // a file path; blank: none
    QString Recipient;    // several, separated by Delimiter
    QString Subject;
    // The login handed to the server. With a user the connection must be
    // encrypted (STARTTLS, or smtps://) unless the host is the loopback
    // address: a server that offers no encryption never sees the password.
    QString UserName;
    QString Password;

    int SegundosConexao = 15;

    void Send();

    // The message as it goes on the wire (CR LF lines, MIME, base64 parts).
    QByteArray MontaMensagem(const QStringList& destinatarios, const QDateTime& data) const;
    QStringList Destinatarios() const;
    // True for localhost and the 127.0.0.0/8 and ::1 addresses.
    static bool HostLocal(const QString& host);

signals:
    void Progresso(int percentual);
    void Falhou(const QString& motivo);
    void Concluido();
    void Status(const QString& linha);
};

} // namespace kadrel
