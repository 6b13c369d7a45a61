// The message viewer and the e-mail sender; the sender talks to a real SMTP
// server (aiosmtpd) started on a free port for each test that needs one.
#include "suite_components/glb_email.h"

#include "core/estado.h"
#include "platform/dialogos.h"
#include "platform/envio_email.h"
#include "shell/estado.h"
#include "support/sessao_teste.h"
#include "support/telas.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

// Types of this source's anonymous namespace are members or bases of its other types, which GCC
// warns of as in a header: a unity batch includes this source.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

using namespace kadrel;
using namespace Qt::StringLiterals;

namespace {

// The login the test server requires. envia passes it as the user in the cases that should
// succeed.
const QString Usuario = u"loja"_s;
// The password the test server accepts. The first test also checks that no status line shows it,
// either plain or base64-encoded.
const QString Senha = u"s3cr3t@Kadrel"_s;

// aiosmtpd listening on `endereco`, requiring the login above.
class ServidorSmtp {
public:
    // The script receives, in order: its message folder, the address to listen on, the login and
    // the password. The first line it writes is read as the port. If the process does not start
    // within 5 s, writes nothing within 15 s, or writes a line that is not a number, porta_ stays
    // 0 and stderr is kept in erro_ for the test's ASSERT message.
    explicit ServidorSmtp(const QString& endereco = u"127.0.0.1"_s)
        : endereco_(endereco)
    {
        processo_.setProgram(u"/usr/bin/python3"_s);
        processo_.setArguments({QStringLiteral(KADREL_TESTS_DIR) + u"/suite_components/servidor_smtp.py"_s,
                                pasta_.path(), endereco, Usuario, Senha});
        processo_.start();
        // The wait for output only happens when the start succeeded, because of the short-circuit.
        // toInt gives 0 for anything that is not a number.
        if (processo_.waitForStarted(5000) && processo_.waitForReadyRead(15000))
            porta_ = processo_.readLine().trimmed().toInt();
        if (porta_ == 0)
            erro_ = QString::fromUtf8(processo_.readAllStandardError());
    }
    // Standard input is closed first, and the process gets up to 3 s to end by itself. It is
    // killed only when that wait fails, and the second wait lets the kill take effect before the
    // QProcess is destroyed.
    ~ServidorSmtp()
    {
        processo_.closeWriteChannel();
        if (!processo_.waitForFinished(3000)) {
            processo_.kill();
            processo_.waitForFinished(3000);
        }
    }
    int porta() const { return porta_; }
    // Joins the address and the port with a colon, in the form the sender's host parameter takes.
    // When the server did not start, the port part is 0.
    QString host() const { return endereco_ + u':' + QString::number(porta_); }
    const QString& erro() const { return erro_; }
    // The messages received so far, in order.
    QList<QByteArray> mensagens() const
    {
        // Reads every .eml file in the server's folder whole, sorted by file name. An empty list
        // means nothing was stored.
        QList<QByteArray> r;
        const QDir d(pasta_.path());
        for (const QString& f : d.entryList({u"*.eml"_s}, QDir::Files, QDir::Name)) {
            QFile a(d.filePath(f));
            a.open(QIODevice::ReadOnly);
            r << a.readAll();
        }
        return r;
    }

private:
    QString endereco_;
    QTemporaryDir pasta_;
    QProcess processo_;
    int porta_ = 0;
    QString erro_;
};

// The base64 content after the part header that holds `marca`.
QByteArray Parte(const QByteArray& mensagem, const QByteArray& marca)
{
    // Finds the marker, takes the first blank line (CRLF CRLF) after it as the end of that part's
    // header, and ends the body at the next line that starts a MIME boundary ("\r\n--"), or at the
    // end of the message. The body is then base64-decoded. If the marker is missing, the result is
    // an empty array.
    const qsizetype i = mensagem.indexOf(marca);
    if (i < 0)
        return {};
    const qsizetype inicio = mensagem.indexOf("\r\n\r\n", i) + 4;
    qsizetype fim = mensagem.indexOf("\r\n--", inicio);
    if (fim < 0)
        fim = mensagem.size();
    return QByteArray::fromBase64(mensagem.mid(inicio, fim - inicio));
}

// A free port on loopback that nobody listens on.
int PortaFechada()
{
    QProcess p;
    // Binding to port 0 makes the OS pick a free port. The one-liner prints it and exits, which
    // closes the socket, so nothing listens there afterwards and a connection to it is refused. If
    // python fails, the output is empty and toInt returns 0.
    p.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import socket;s=socket.socket();s.bind(('127.0.0.1',0));print(s.getsockname()[1])"_s});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().trimmed().toInt();
}

// An address of this machine that is not loopback; empty when it has none.
QString EnderecoNaoLocal()
{
    QProcess p;
    // Connecting a UDP socket sends no packet, but it makes the kernel choose the outgoing
    // interface. getsockname then gives that interface's address. With no route the one-liner
    // fails, its output is empty, and the function returns an empty string.
    p.start(u"/usr/bin/python3"_s,
            {u"-c"_s, u"import socket;s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM);s.connect(('10.255.255.255',1));"
                      u"print(s.getsockname()[0])"_s});
    p.waitForFinished(5000);
    const QString ip = QString::fromLatin1(p.readAllStandardOutput().trimmed());
    // A result in 127.x is still loopback, so it counts as having no other address.
    return ip.startsWith(u"127."_s) ? QString() : ip;
}

// Fixture for the mail tests. It runs on top of a test session and, after the base reset, also
// resets the shell state.
class Email : public teste::SessaoTeste {
protected:
    void SetUp() override
    {
        SessaoTeste::SetUp();
        // If the base SetUp skipped the test, no session is opened.
        if (IsSkipped())
            return;
        abreSessao();
    }
    void reiniciaEstado() override
    {
        SessaoTeste::reiniciaEstado();
        reiniciaEstadoShell();
    }

    // What one send left behind: the status list's lines, the final progress and time labels, each
    // percentage in the order reported, the form's failure flag, and the timer's state at the
    // moment the form went modal.
    struct Envio {
        QStringList status;
        QString progresso, tempo;
        QString tempoEnviando;   // lblTime while the message goes
        // Every value of the Progresso signal, in emission order, duplicates included.
        QList<int> percentuais;
        bool falha = false;
        bool timerAtivo = false;
        int intervalo = 0;
    };
    // EnviarEmail as a caller makes it; the timer's turn is taken at once.
    Envio envia(const QString& host, const QString& usuario, const QString& senha, const QString& destino,
                const QString& anexo = {})
    {
        // Progresso is wired to record each percentage. A modal hook also fires when the form
        // shows itself. When EnviarEmail returns, the whole send has already run inside that hook,
        // so the labels and the list can be read straight away.
        Envio r;
        GLB_EMAIL_ENVIAR form;
        QObject::connect(form.ComponenteEmail, &EnvioEmail::Progresso, [&](int p) {
            r.percentuais << p;
            // Only the first Progresso captures lblTime, which holds the in-flight text before the
            // send replaces it with the final one.
            if (r.tempoEnviando.isEmpty())
                r.tempoEnviando = form.lblTime->text();
        });
        dialogos.AoMostrarModal([&](const QString& nome) {
            // Other modal forms shown meanwhile are ignored. Only the sender's own form drives the
            // send.
            if (nome != u"GLB_EMAIL_ENVIAR"_s)
                return;
            // The timer's state is read before its handler runs. The first test expects it to be
            // active at 3000 ms.
            r.timerAtivo = form.Timer1->isActive();
            r.intervalo = form.Timer1->interval();
            // The timer's handler is called directly, so the send runs inside the modal call
            // instead of waiting out the interval.
            form.Timer1_Timer();
        });
        // The body contains a line holding only ".", which SMTP would read as the end of the data
        // unless it is escaped. The first test checks that this line arrives unchanged.
        form.EnviarEmail(host, usuario, senha, u"loja@kadrel.com.br"_s, destino, u"Conferência de estoque"_s,
                         u"Bom dia,\nsegue o arquivo.\n.\nFim."_s, anexo);
        // The hook is removed so later modal forms in the same test do not trigger a send.
        dialogos.AoMostrarModal({});
        for (int i = 0; i < form.lstStatus->count(); ++i)
            r.status << form.lstStatus->item(i)->text();
        r.progresso = form.lblProgress->text();
        r.tempo = form.lblTime->text();
        r.falha = form.FalhaEnvio;
        // After any outcome, the form must leave no status line selected and its timer stopped.
        EXPECT_TRUE(form.lstStatus->selectedItems().isEmpty());
        EXPECT_FALSE(form.Timer1->isActive());
        return r;
    }
    QStringList textos() const
    {
        QStringList t;
        for (const CaixaMensagem& c : dialogos.Caixas())
            t << c.texto;
        return t;
    }
};

} // namespace

TEST_P(Email, MensagemComDoisDestinatariosEAnexoChegaInteira)
{
    ServidorSmtp servidor;
    ASSERT_NE(servidor.porta(), 0) << servidor.erro().toStdString();
    QTemporaryDir pasta;
    const QString anexo = pasta.filePath(u"relatório.bin"_s);
    QByteArray bytes;
    // Since 7 and 256 share no factor, i*7 % 256 visits all 256 byte values. For example, i=1
    // gives 7 and i=37 gives 259 % 256 = 3. So the attachment contains NUL, CR, LF and every other
    // byte value, and base64 must carry all of them.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7 % 256));
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // No bound on the send's time: a stalled transfer ends at the sender's own time-out, and is a failure.
    const Envio r = envia(servidor.host(), Usuario, Senha, u"compras@kadrel.com.br; estoque@kadrel.com.br;"_s,
                          u"  "_s + anexo + u"  "_s);
    EXPECT_TRUE(r.timerAtivo);
    EXPECT_EQ(r.intervalo, 3000);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u'\n').toStdString();
    EXPECT_FALSE(r.falha);
    EXPECT_EQ(r.progresso, u"Email enviado com sucesso."_s);
    // The status lines in Portuguese, as the rest of the program speaks.
    EXPECT_EQ(r.tempoEnviando, u"Enviando mensagem 1"_s);
    // The final label keeps the program's own wording and ends with the elapsed time in seconds.
    EXPECT_TRUE(r.tempo.startsWith(u"1 Menssagem sendo enviada: "_s)) << r.tempo.toStdString();
    EXPECT_TRUE(r.tempo.endsWith(u" segundos."_s)) << r.tempo.toStdString();
    ASSERT_FALSE(r.percentuais.isEmpty());
    EXPECT_EQ(r.percentuais.last(), 100);
    // Progress may repeat a value but must never go back, and it has to end at exactly 100.
    EXPECT_TRUE(std::is_sorted(r.percentuais.begin(), r.percentuais.end()));
    // The server's lines, and never the login.
    EXPECT_TRUE(std::any_of(r.status.begin(), r.status.end(), [](const QString& s) { return s.startsWith(u"235"_s); }))
        << r.status.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(r.status.begin(), r.status.end(), [](const QString& s) { return s.startsWith(u"250 Message accepted"_s); }));
    for (const QString& s : r.status) {
        EXPECT_FALSE(s.contains(Senha));
        // Login data travels base64-encoded in SMTP AUTH, so the encoded form of the password is
        // checked as well.
        EXPECT_FALSE(s.contains(QString::fromLatin1(Senha.toUtf8().toBase64())));
    }

    const QList<QByteArray> recebidas = servidor.mensagens();
    // Two recipients still produce a single stored message.
    ASSERT_EQ(recebidas.size(), 1);
    const QByteArray& m = recebidas[0];
    EXPECT_TRUE(m.contains("X-Envelope-From: loja@kadrel.com.br\r\n"));
    EXPECT_TRUE(m.contains("X-Envelope-To: compras@kadrel.com.br,estoque@kadrel.com.br\r\n"));
    EXPECT_TRUE(m.contains("X-Auth: True\r\n"));
    // The non-ASCII subject must be encoded in UTF-8 as an RFC 2047 "B" encoded word.
    EXPECT_TRUE(m.contains("Subject: =?UTF-8?B?" + QString(u"Conferência de estoque"_s).toUtf8().toBase64() + "?="));
    // The text part, after base64 decoding, must match the body byte for byte: LF line ends and
    // the lone "." line included.
    EXPECT_EQ(Parte(m, "Content-Type: text/plain"), QByteArray("Bom dia,\nsegue o arquivo.\n.\nFim."));
    // The attachment part must come back as the exact 70000 bytes that were written.
    EXPECT_EQ(Parte(m, "Content-Disposition: attachment"), bytes);
}

TEST_P(Email, SenhaErradaEServidorInalcancavelMostramAFalha)
{
    ServidorSmtp servidor;
    ASSERT_NE(servidor.porta(), 0) << servidor.erro().toStdString();
    // First case: a working server with a wrong password. Second case: a port with no listener.
    // The second expected reason stops at the host's colon, so startsWith matches whatever port
    // PortaFechada returned.
    const struct {
        QString host, senha, motivo;
    } casos[] = {
        {servidor.host(), u"errada"_s, u"O servidor de email recusou o usuário ou a senha."_s},
        {u"127.0.0.1:"_s + QString::number(PortaFechada()), Senha,
         u"Não foi possível conectar ao servidor de email 127.0.0.1:"_s},
    };
    for (const auto& c : casos) {
        // The recorded boxes are cleared for each case, so exactly one box is expected per failed
        // send.
        dialogos.Limpa();
        const Envio r = envia(c.host, Usuario, c.senha, u"compras@kadrel.com.br"_s);
        ASSERT_EQ(dialogos.Caixas().size(), 1) << c.host.toStdString();
        const CaixaMensagem& caixa = dialogos.Caixas()[0];
        EXPECT_EQ(caixa.botoes, Botoes::OK);
        EXPECT_EQ(caixa.titulo, u"Kadrel"_s);
        EXPECT_TRUE(caixa.texto.startsWith(u"Falha no envio de email: \n"_s + c.motivo)) << caixa.texto.toStdString();
        EXPECT_TRUE(r.falha);
        // On failure, both the time label and the progress label stay empty.
        EXPECT_TRUE(r.tempo.isEmpty());
        EXPECT_TRUE(r.progresso.isEmpty());
    }
    // Neither case may leave a stored message.
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_P(Email, ServidorDaEmpresaQuandoNaoInformado)
{
    ServidorSmtp servidor;
    ASSERT_NE(servidor.porta(), 0) << servidor.erro().toStdString();
    // With the host left blank, the sender falls back to this configuration row, which points at
    // the test server.
    executa({u"INSERT INTO PRC_EMP_CONFIG (CD_EMP, CD_CHAVE, VALOR) VALUES (1, 'SERVIDOR_SMTP_ZELT', '"_s
             + servidor.host() + u"')"_s});
    // A host of only spaces counts as not given.
    const Envio r = envia(u"   "_s, Usuario, Senha, u"compras@kadrel.com.br"_s);
    EXPECT_FALSE(r.falha) << textos().join(u'\n').toStdString();
    EXPECT_EQ(servidor.mensagens().size(), 1);
}

TEST_P(Email, SenhaNuncaVaiSemCriptografiaForaDoLoopback)
{
    // HostLocal must accept an IPv4 loopback with a port, the name localhost, and a bracketed IPv6
    // loopback with a scheme. It must reject a public name, and also a name that merely starts
    // with "127.", so the check is not a plain prefix test.
    EXPECT_TRUE(EnvioEmail::HostLocal(u"127.0.0.1:25"_s));
    EXPECT_TRUE(EnvioEmail::HostLocal(u"localhost"_s));
    EXPECT_TRUE(EnvioEmail::HostLocal(u"smtp://[::1]:2525"_s));
    EXPECT_FALSE(EnvioEmail::HostLocal(u"smtp.kadrel.com.br:587"_s));
    EXPECT_FALSE(EnvioEmail::HostLocal(u"127.example.com"_s));
    const QString ip = EnderecoNaoLocal();
    if (ip.isEmpty())
        GTEST_SKIP() << "no address other than loopback";
    // A real server on a non-loopback address of this machine. It cannot offer encryption, so the
    // sender has to refuse to log in over it.
    ServidorSmtp servidor(ip);
    // If the server cannot be started on that address, the test is skipped rather than failed.
    if (servidor.porta() == 0)
        GTEST_SKIP() << "no server on " << ip.toStdString() << ": " << servidor.erro().toStdString();
    const Envio r = envia(servidor.host(), Usuario, Senha, u"compras@kadrel.com.br"_s);
    EXPECT_TRUE(r.falha);
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    // The whole box text is checked, not just its prefix.
    EXPECT_EQ(dialogos.Caixas()[0].texto,
              u"Falha no envio de email: \nO servidor de email não oferece conexão criptografada; o usuário e a senha"
              u" não foram enviados."_s);
    // The refusal comes before any message is sent.
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_P(Email, VisorMarcaAMensagemComoRecebida)
{
    // Three unread rows. Row (1,3,121) has another control number. Row (2,3,120) has the same
    // branch and control number but another company, so a marked row must also be filtered by the
    // session's company.
    executa({u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, STS_MSG) VALUES (1, 3, 120, 0)"_s,
             u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, STS_MSG) VALUES (1, 3, 121, 0)"_s,
             u"INSERT INTO GLB_EMAIL (CD_EMP, CD_FILIAL, CD_CTR, STS_MSG) VALUES (2, 3, 120, 0)"_s});
    // Each call builds a new viewer loaded for the given branch and control number. Assigning it
    // to form destroys the previous viewer.
    const auto abre = [](const QString& filial, const QString& controle) {
        auto form = std::make_unique<GLB_EMAIL>();
        form->Carrega();
        form->LBL_DE->setText(u"filial3@kadrel.com.br"_s);
        form->LBL_FILIAL_ORIG->setText(filial);
        form->LBL_NR_CTR->setText(controle);
        form->show();
        return form;
    };
    // Unticking changes nothing.
    auto form = abre(u"3"_s, u"120"_s);
    form->CHK_EMAIL->setChecked(true);
    // Only company 1's row 120 is marked. Company 2's row with the same numbers stays unread.
    EXPECT_EQ(conta(u"GLB_EMAIL"_s, u"STS_MSG = 1"_s), 1);
    EXPECT_EQ(conta(u"GLB_EMAIL"_s, u"STS_MSG = 1 AND CD_EMP = 1 AND CD_FILIAL = 3 AND CD_CTR = 120"_s), 1);
    EXPECT_FALSE(form->isVisible());
    // The statement the viewer ran has the numbers written inline, compared ignoring case.
    EXPECT_TRUE(EstadoDoCore().UltimoSql.contains(u"CD_EMP =1 AND CD_FILIAL =3 AND CD_CTR =120"_s, Qt::CaseInsensitive));

    form = abre(u"3"_s, u"121"_s);
    form->CHK_EMAIL->setChecked(true);
    form = abre(u"3"_s, u"120"_s);
    form->CHK_EMAIL->setChecked(false);
    // Unticking runs no update and leaves the viewer open.
    EXPECT_TRUE(form->isVisible());

    // A label that is not a number never reaches the statement.
    executa({u"UPDATE GLB_EMAIL SET STS_MSG = 0"_s});
    // A branch label that is not a plain number is rejected before any statement is run.
    form = abre(u"3 OR 1=1"_s, u"120"_s);
    form->CHK_EMAIL->setChecked(true);
    EXPECT_EQ(conta(u"GLB_EMAIL"_s, u"STS_MSG = 1"_s), 0);
    EXPECT_EQ(textos().last(), u"Mensagem sem filial de origem ou número de controle válido."_s);
    EXPECT_FALSE(form->CHK_EMAIL->isChecked());

    // A failed update: rolled back, the viewer stays open with the box ticked.
    executa({u"DROP TABLE GLB_EMAIL"_s});
    form = abre(u"3"_s, u"120"_s);
    form->CHK_EMAIL->setChecked(true);
    EXPECT_EQ(textos().last(), u"Transação não efetuada."_s);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->CHK_EMAIL->isChecked());
    EXPECT_EQ(EstadoDoCore().ConexaoBanco->NivelTransacao(), 0);
}

TEST_P(Email, VisorLimpaEDireitoRecusado)
{
    GLB_EMAIL form;
    form.Carrega();
    // Carrega resets both numeric labels to "0" and clears the body.
    EXPECT_EQ(form.LBL_NR_CTR->text(), u"0"_s);
    EXPECT_EQ(form.LBL_FILIAL_ORIG->text(), u"0"_s);
    EXPECT_TRUE(form.txtMsg->toPlainText().isEmpty());
    // Integer division places the viewer at x = 653, y = 1.
    EXPECT_EQ(form.pos(), QPoint(9795 / 15, 1));
    // User 2 is refused the right, so ticking shows the refusal and closes the viewer.
    EstadoDoCore().UsuarioAtual = 2;
    form.show();
    form.CHK_EMAIL->setChecked(true);
    ASSERT_FALSE(textos().isEmpty());
    EXPECT_EQ(textos().last(), u"Usuário não autorizado!"_s);
    EXPECT_FALSE(form.isVisible());
}

TEST_P(Email, TelasDoVisorEDoEnvio)
{
    // Screenshots go to the folder in KADREL_TELAS, or to the system's temp folder when that
    // variable is unset.
    const QString pasta = qEnvironmentVariable("KADREL_TELAS", QDir::tempPath());
    GLB_EMAIL visor;
    visor.Carrega();
    visor.LBL_DE->setText(u"filial3@kadrel.com.br"_s);
    visor.LBL_PARA->setText(u"matriz@kadrel.com.br"_s);
    visor.LBL_ASSUNTO->setText(u"Pedido 123 conferido"_s);
    visor.txtMsg->setPlainText(u"Conferência concluída sem divergências."_s);
    visor.show();
    // The screen checks run on the shown form before it is grabbed. The test fails if they report
    // anything.
    const QStringList problemasVisor = teste::ProblemasDeTela(&visor);
    EXPECT_TRUE(visor.grab().save(pasta + u"/GLB_EMAIL.png"_s));
    EXPECT_TRUE(problemasVisor.isEmpty()) << problemasVisor.join(u"\n"_s).toStdString();
    GLB_EMAIL_ENVIAR envio;
    // The status list and progress are filled through the form's own slots, as during a real send,
    // so the screenshot shows a finished send.
    envio.EnvioStatus(u"220 servidor ESMTP"_s);
    envio.EnvioStatus(u"250 Message accepted for delivery"_s);
    envio.EnvioProgresso(100);
    envio.lblTime->setText(u"1 Menssagem sendo enviada: 0,4 segundos."_s);
    envio.show();
    const QStringList problemasEnvio = teste::ProblemasDeTela(&envio);
    EXPECT_TRUE(envio.grab().save(pasta + u"/GLB_EMAIL_ENVIAR.png"_s));
    EXPECT_TRUE(problemasEnvio.isEmpty()) << problemasEnvio.join(u"\n"_s).toStdString();
    envio.Timer1->stop();
}

// The attachment's name in the part's header: a quote or a backslash in it
// cannot end the quoted value early; a mail reader gets the name back whole.
TEST_P(Email, NomeDoAnexoComAspasChegaInteiro)
{
    QTemporaryDir pasta;
    // A plain name; a quote inside; a backslash followed by a quote, which could end an escaped
    // value early; and a non-ASCII name with quotes.
    const QString nomes[] = {u"plano.txt"_s, u"a\"b.txt"_s, u"c\\\".txt"_s, u"relatório \"final\".txt"_s};
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        const QString caminho = pasta.filePath(nome);
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("dados");
        }
        EnvioEmail envio;
        envio.from = u"loja@kadrel.com.br"_s;
        envio.Attachment = caminho;
        // The message is built directly, with one recipient and the current date, and no server is
        // involved.
        const QByteArray m = envio.MontaMensagem({u"compras@kadrel.com.br"_s}, QDateTime::currentDateTime());
        // Each header line of the part holds its two delimiting quotes and no other.
        for (const QByteArray& linha : m.split('\n')) {
            // The part's headers are the Content-Disposition line and any line carrying a name
            // parameter. Neither may contain a raw quote other than the two that delimit the
            // value.
            if (linha.startsWith("Content-Disposition: attachment") || linha.contains("; name=")) {
                EXPECT_EQ(linha.count('"'), 2) << linha.toStdString();
            }
        }
        if (nome == u"plano.txt"_s) {
            // Only the plain name is expected to appear verbatim as a quoted filename.
            EXPECT_TRUE(m.contains("filename=\"plano.txt\"\r\n"));
        }
        QProcess leitor;
        // Python's email parser with its default policy decodes the filename parameter, whatever
        // encoding was used, and writes it as UTF-8.
        leitor.start(u"/usr/bin/python3"_s,
                     {u"-c"_s,
                      u"import email, email.policy, sys\n"
                      u"m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                      u"for p in m.walk():\n"
                      u"    if p.get_filename(): sys.stdout.buffer.write(p.get_filename().encode())\n"_s});
        ASSERT_TRUE(leitor.waitForStarted(5000));
        leitor.write(m);
        leitor.closeWriteChannel();
        ASSERT_TRUE(leitor.waitForFinished(10000));
        // The decoded name must equal the original name, character for character.
        EXPECT_EQ(QString::fromUtf8(leitor.readAllStandardOutput()), nome);
    }
}

// The mail tests run only on the SQLite engine, named by NomeMotor.
INSTANTIATE_TEST_SUITE_P(SQLite, Email, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);
