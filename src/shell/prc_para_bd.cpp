/*
 * A modal dialog with four tabs that edits the connection and printer keys of the INI file and
 * shows memory, folder and database-server information. `MostraPRC_PARA_BD` builds it, then calls
 * `Carrega`, which fills the fields through `Limpar` → `Mostra_Impressora` and `MostraParametros`
 * → `mostraInformacoesServidor` / `tipoEscolhido`, checks the user's right, and runs it. Gravar
 * runs `grava`: `Valida` checks the fields and writes every key, then an existing configuration is
 * reconnected. A one-second timer redraws memory and the spinning disc; each window activation
 * also refreshes the folder labels.
 */
#include "shell/prc_para_bd.h"

#include "core/arquivo_ini.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/ini.h"
#include "platform/pastas.h"
#include "platform/texto.h"
#include "platform/widgets/centraliza_form.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/teclas.h"
#include "shell/controles.h"
#include "shell/reparo_banco.h"
#include "shell/usuario.h"
#include "core/trata_erro.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// The INI section holding the connection keys, read in `MostraParametros` and written in `Valida`.
const QString SecaoBanco = u"Banco de Dados"_s;
// Used both to split credential lists for scrambling and to count entries for the Security key.
const QChar SeparadorLista(0x00D7); // "×", between the values of several entries

// Twips of the original layout to pixels at 96 dots per inch.
constexpr int TwipsPorPixel = 15;
// 2685 / 15 = 179 pixels for the bar's outer frame.
constexpr int LarguraMolduraBarra = 2685;
// 2655 / 15 = 177 pixels at most. Placed at x = 1, the bar ends at 178, inside the 179-pixel
// frame.
constexpr int LarguraMaximaBarra = 2655;

// A tab page holds its frames at the top, one under the other.
void empilha(QWidget* pagina, std::initializer_list<QWidget*> molduras)
{
    // The layout is installed on the page itself; the final stretch keeps the frames at the top.
    auto* v = new QVBoxLayout(pagina);
    for (QWidget* m : molduras)
        v->addWidget(m);
    v->addStretch();
}

bool ehArquivoSQLite(const QString& tipo) { return dialeto::MotorDe(tipo) == dialeto::Motor::SQLite; }

// The server of an embedded database entry (the connection opener needs one).
const QString ServidorLocal = u"localhost"_s;
bool ehAccess(const QString& tipo) { return dialeto::MotorDe(tipo) == dialeto::Motor::Access; }

// The credential keys hold one value per entry joined by "×"; each value is
// scrambled on its own, so the separator survives.
QString decodificaLista(const QString& valor)
{
    // E.g. "a×b" is split into "a" and "b", each decoded alone, then rejoined with "×".
    QStringList partes = valor.split(SeparadorLista);
    for (QString& p : partes)
        p = DecodificaTexto(p);
    return partes.join(SeparadorLista);
}

QString codificaLista(const QString& valor)
{
    QStringList partes = valor.split(SeparadorLista);
    for (QString& p : partes)
        p = CodificaTexto(p);
    return partes.join(SeparadorLista);
}

// A text longer than the field's limit (a file with several entries) is shown
// whole rather than cut, so that saving does not cut it.
void poeTexto(QLineEdit* campo, const QString& texto, int limite)
{
    // E.g. limit 30 and a 45-character text: the maximum becomes 45, so the whole text shows and
    // is saved back.
    campo->setMaxLength(std::max(limite, int(texto.size())));
    campo->setText(texto);
}

QComboBox* novaLista(const QString& nome, const QStringList& itens, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    // Editable with NoInsert: typed text is not added as an item, but `currentText` still returns
    // it for saving.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(itens);
    return c;
}

QLineEdit* novoTexto(const QString& nome, int limite, QWidget* pai)
{
    auto* t = new QLineEdit(pai);
    t->setObjectName(nome);
    t->setMaxLength(limite);
    return t;
}

QLabel* novoRotulo(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setMinimumWidth(200);
    return l;
}

// The three pictures of the spinning disc.
QList<QPixmap> figurasDisco()
{
    // Each picture moves the 60-degree blue slice by 120 degrees (starts at 90, -30 and -150
    // degrees). Angles are given in sixteenths of a degree, as QPainter takes them.
    QList<QPixmap> figuras;
    for (int i = 0; i < 3; ++i) {
        QPixmap p(32, 32);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(Qt::darkGray, 1));
        g.setBrush(QColor(192, 192, 192));
        g.drawEllipse(2, 2, 28, 28);
        g.setBrush(QColor(0, 0, 160));
        g.drawPie(2, 2, 28, 28, (90 - i * 120) * 16, 60 * 16);
        g.setBrush(Qt::white);
        g.drawEllipse(13, 13, 6, 6);
        figuras << p;
    }
    return figuras;
}

// A folder for the labels: a blank, then the path, or "ERRO".
QString textoPasta(const QString& pasta)
{
    // Trailing separators are dropped but a lone root is kept, e.g. "/tmp/" gives " /tmp", "/"
    // gives " /", and an empty path gives " ERRO".
    QString p = QDir::toNativeSeparators(pasta);
    while (p.size() > 1 && p.endsWith(QDir::separator()))
        p.chop(1);
    return u" "_s + (p.isEmpty() ? u"ERRO"_s : p);
}

// The folder of the system's shared libraries stands in for the Windows
// system folder.
QString pastaSistema()
{
    // Returns an empty path when the folder is missing, which the label shows as ERRO.
    const QString pasta = u"/usr/lib"_s;
    return QFileInfo(pasta).isDir() ? pasta : QString();
}

bool conexaoAberta()
{
    const auto& c = EstadoDoCore().ConexaoBanco;
    // A missing connection object and one not in the open state both count as closed.
    return c && c->State() == ado::adStateOpen;
}

// The right to open the dialog. Without an open connection there is no
// database to ask, and the dialog is then the way to set one up.
bool permiteAbrir()
{
    // With no open connection the dialog opens without a permission check; otherwise the shown
    // database is asked for the current user's right.
    if (!conexaoAberta())
        return true;
    return VerificaPermissao(EstadoDoCore().UsuarioAtual, acoes::OutroProcedimento, u"PRC_PARA_BD"_s, 46,
                             u"ABERTURA DA TELA DE PARAMETROS DO SISTEMA"_s, 0, 0, 0, 0, 1);
}

} // namespace

const QStringList& TiposBancoOferecidos()
{
    // `Valida` saves only these names, compared case-insensitively, and `Cbo_BD` offers them as
    // items.
    static const QStringList tipos{u"SQLITE"_s, u"SQL SERVER"_s, u"ORACLE"_s,
                                   u"DB2"_s,    u"POSTGRESQL"_s, u"MSDE"_s};
    return tipos;
}

MemoriaSistema LeMemoriaSistema(const QString& arquivo)
{
    // An unreadable file yields the default-constructed result.
    QFile f(arquivo);
    MemoriaSistema m;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    qint64 total = 0, disponivel = -1, livre = 0, trocaTotal = 0, trocaLivre = 0;
    QTextStream in(&f);
    for (QString linha = in.readLine(); !linha.isNull(); linha = in.readLine()) {
        // Lines are kB values. "MemTotal:   16384 kB" simplifies to three parts and gives 16384;
        // lines with fewer than two parts are skipped.
        const QStringList partes = linha.simplified().split(u' ');
        if (partes.size() < 2)
            continue;
        const qint64 kb = partes[1].toLongLong();
        const QString& chave = partes[0];
        if (chave == u"MemTotal:")
            total = kb;
        else if (chave == u"MemAvailable:")
            disponivel = kb;
        else if (chave == u"MemFree:")
            livre = kb;
        else if (chave == u"SwapTotal:")
            trocaTotal = kb;
        else if (chave == u"SwapFree:")
            trocaLivre = kb;
    }
    // Older kernels lack MemAvailable.
    if (disponivel < 0)
        disponivel = livre;
    // kB to bytes. Virtual adds swap to physical, e.g. 8,000,000 kB of RAM and 2,000,000 kB of
    // swap give 10,000,000 kB × 1024 bytes.
    m.FisicaTotal = total * 1024;
    m.FisicaLivre = disponivel * 1024;
    m.VirtualTotal = (total + trocaTotal) * 1024;
    m.VirtualLivre = (disponivel + trocaLivre) * 1024;
    return m;
}

QString TextoMemoria(qint64 bytes)
{
    // Bytes are shown as whole KB with digit grouping and a trailing "K", e.g. 8192 bytes become 8
    // then "K".
    return Formata(QVariant(bytes / 1024), u"###,###,##0"_s) + u"K"_s;
}

qint64 LarguraBarraMemoria(qint64 livre, qint64 total)
{
    // A zero or negative total gives an empty bar instead of a division by zero.
    if (total <= 0)
        return 0;
    // The product is formed in 64 bits before dividing, e.g. free 4, total 8 gives 2655 × 4 / 8 =
    // 1327 twips, with the fraction dropped.
    return qint64(LarguraMaximaBarra) * livre / total;
}

// ---- The dialog

PRC_PARA_BD::PRC_PARA_BD(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"PRC_PARA_BD"_s);
    setWindowTitle(u"Conexão de parametros do sistema"_s);

    // The page indices 0 to 3 used below follow this caption order.
    SSTab1 = new Abas(u"SSTab1"_s,
                      {u"Conexão"_s, u"Impressoras"_s, u"&Sistema Operacional"_s, u"Banco de Dados"_s}, this);
    montaConexao(SSTab1->Pagina(0));
    montaImpressoras(SSTab1->Pagina(1));
    montaSistema(SSTab1->Pagina(2));
    montaBanco(SSTab1->Pagina(3));

    Cmd_Grv = new QPushButton(u"&Gravar"_s, this);
    Cmd_Grv->setObjectName(u"Cmd_Grv"_s);
    Cmd_Grv->setAutoDefault(false);
    // Stays hidden until `mostraAviso` puts a notice in it.
    LBLInf = new QLabel(this);
    LBLInf->setObjectName(u"LBLInf"_s);
    LBLInf->setStyleSheet(u"color: red; font-weight: bold;"_s);
    LBLInf->setAlignment(Qt::AlignCenter);
    LBLInf->setWordWrap(true);
    LBLInf->hide();
    CMD_REPA_BD = new QPushButton(u"&Reparar Banco"_s, this);
    CMD_REPA_BD->setObjectName(u"CMD_REPA_BD"_s);
    CMD_REPA_BD->setAutoDefault(false);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Cmd_Grv);
    rodape->addWidget(LBLInf, 1);
    rodape->addWidget(CMD_REPA_BD);
    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(SSTab1);
    corpo->addLayout(rodape);

    // Started only at the end of the constructor, once every control the refresh touches exists.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);
    Conecta(Timer1, &QTimer::timeout, this, [this] { PassaPorCima([this] { AtualizaMemoria(); }); });

    // These connections need `Cbo_BD` and `BTProc`, which `montaConexao` creates, so they must
    // follow the tab set-up.
    Conecta(Cbo_BD, &QComboBox::activated, this, [this] { tipoEscolhido(); });
    Conecta(BTProc, &QPushButton::clicked, this, [this] { procura(); });
    Conecta(Cmd_Grv, &QPushButton::clicked, this, [this] { grava(); });
    Conecta(CMD_REPA_BD, &QPushButton::clicked, this, [this] { repara(); });

    // Every key code goes to `TrataTecla` with -1 as its second argument.
    teclas_ = new PreVisaoTeclas(this, [](int& codigo, QWidget*) { TrataTecla(codigo, -1); });
    // Only the listed fields get this dialog's `eventFilter`, which selects a field's text when it
    // takes focus.
    for (QWidget* w : std::initializer_list<QWidget*>{Cbo_BD, Cbo_Fomat_Data, Txt_Servidor, Txt_Local_BD, Txt_User,
                                                      Txt_Senha, CboImp_NF, CboImp_Boleta, CboImp_DUPL, CboImp_OS})
        w->installEventFilter(this);

    // Laid out for the longest texts it shows, then fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Timer1->start();
}

void PRC_PARA_BD::montaConexao(QWidget* pagina)
{
    auto* moldura = new QGroupBox(u"Parametros Banco de Dados"_s, pagina);
    auto* g = new QGridLayout(moldura);

    // The database list offers exactly the kinds `Valida` accepts.
    Cbo_BD = novaLista(u"Cbo_BD"_s, TiposBancoOferecidos(), moldura);
    Txt_Servidor = novoTexto(u"Txt_Servidor"_s, 30, moldura);
    Cbo_Fomat_Data = novaLista(u"Cbo_Fomat_Data"_s, {u"dd/mm/yyyy"_s, u"mm/dd/yyyy"_s, u"yyyy/mm/dd"_s}, moldura);
    Label3 = new QLabel(u"Nome DSN do Banco"_s, moldura);
    Label3->setObjectName(u"Label3"_s);
    Txt_Local_BD = novoTexto(u"Txt_Local_BD"_s, 160, moldura);
    BTProc = new QPushButton(u"&Procurar"_s, moldura);
    BTProc->setObjectName(u"BTProc"_s);
    BTProc->setAutoDefault(false);
    // Hidden until `tipoEscolhido` sees an SQLite kind.
    BTProc->hide();
    Txt_User = novoTexto(u"Txt_User"_s, 20, moldura);
    Txt_Senha = novoTexto(u"Txt_Senha"_s, 20, moldura);
    Txt_Senha->setEchoMode(QLineEdit::Password);
    // Its index, not its text, is what `Valida` saves for a listed item.
    CBO_TP_CON = novaLista(u"CBO_TP_CON"_s, {u"OLEDB"_s, u"ODBC"_s}, moldura);
    Txt_End_Serv = novoTexto(u"Txt_End_Serv"_s, 160, moldura);
    Txt_End_Serv->setToolTip(u"Servidor para atualização de executáveis"_s);

    int linha = 0;
    // Label in column 0, field across columns 1 to 2, then the next row. The data-source row is
    // laid out by hand so `BTProc` can take column 2.
    auto poe = [&](const QString& rotulo, QWidget* campo) {
        g->addWidget(new QLabel(rotulo, moldura), linha, 0);
        g->addWidget(campo, linha++, 1, 1, 2);
    };
    poe(u"Banco de Dados"_s, Cbo_BD);
    poe(u"Nome Servidor"_s, Txt_Servidor);
    poe(u"Formato Data"_s, Cbo_Fomat_Data);
    g->addWidget(Label3, linha, 0);
    g->addWidget(Txt_Local_BD, linha, 1);
    g->addWidget(BTProc, linha++, 2);
    poe(u"User Name"_s, Txt_User);
    poe(u"Senha"_s, Txt_Senha);
    poe(u"Tipo conexão"_s, CBO_TP_CON);
    poe(u"Endereço servidor"_s, Txt_End_Serv);
    g->setColumnMinimumWidth(1, 300);

    empilha(pagina, {moldura});
}

void PRC_PARA_BD::montaImpressoras(QWidget* pagina)
{
    auto* moldura = new QGroupBox(u"Parametros Impressoras"_s, pagina);
    auto* g = new QGridLayout(moldura);
    // Each entry points at a member, so the loop below creates and stores all seven printer lists.
    struct Lista {
        QComboBox** campo;
        const char16_t* nome;
        const char16_t* rotulo;
    };
    const Lista listas[] = {
        {&CboImp_NF, u"CboImp_NF", u"Impressora Nota Fiscal"},
        {&CboImp_Boleta, u"CboImp_Boleta", u"Impressora Boletas"},
        {&CboImp_DUPL, u"CboImp_DUPL", u"Impressora Duplicatas"},
        {&CboImp_Ped, u"CboImp_Ped", u"Impressora Pedido"},
        {&Cbo_Imp_EF, u"Cbo_Imp_EF", u"Impressora Escrita Fiscal"},
        {&CboImp_Diversos, u"CboImp_Diversos", u"Impressões diversas"},
        {&CboImp_OS, u"CboImp_OS", u"Impressora Ordem Serviço"},
    };
    int linha = 0;
    for (const Lista& l : listas) {
        *l.campo = novaLista(QString::fromUtf16(l.nome), {}, moldura);
        g->addWidget(new QLabel(QString::fromUtf16(l.rotulo), moldura), linha, 0);
        g->addWidget(*l.campo, linha++, 1);
    }
    g->setColumnStretch(1, 1);
    empilha(pagina, {moldura});
}

void PRC_PARA_BD::montaSistema(QWidget* pagina)
{
    auto* memoria = new QGroupBox(u"Memória"_s, pagina);
    auto* g = new QGridLayout(memoria);
    // Each bar is a fixed 179 × 14 frame holding a bar of zero width. `AtualizaMemoria` later
    // resizes the bar and records its twips width in the "larguraTwips" property.
    auto barra = [&](const QString& nome, QFrame*& shp) {
        auto* moldura = new QFrame(memoria);
        moldura->setFrameShape(QFrame::Box);
        moldura->setFixedSize(LarguraMolduraBarra / TwipsPorPixel, 14);
        shp = new QFrame(moldura);
        shp->setObjectName(nome);
        shp->setStyleSheet(u"background-color: rgb(0, 0, 160);"_s);
        shp->setGeometry(1, 1, 0, 12);
        shp->setProperty("larguraTwips", 0);
        return moldura;
    };
    lblMemFisica = novoRotulo(u"lblMemFisica"_s, memoria);
    lblMemFisicaDisp = novoRotulo(u"lblMemFisicaDisp"_s, memoria);
    lblMemVirtual = novoRotulo(u"lblMemVirtual"_s, memoria);
    lblMemVirtualDisp = novoRotulo(u"lblMemVirtualDisp"_s, memoria);
    for (QLabel* l : {lblMemFisica, lblMemFisicaDisp, lblMemVirtual, lblMemVirtualDisp}) {
        l->setMinimumWidth(110);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    g->addWidget(new QLabel(u"Física Total"_s, memoria), 0, 0);
    g->addWidget(lblMemFisica, 0, 1);
    g->addWidget(new QLabel(u"Disponível"_s, memoria), 1, 0);
    g->addWidget(lblMemFisicaDisp, 1, 1);
    g->addWidget(barra(u"shpFisica"_s, shpFisica), 2, 0, 1, 2);
    g->setColumnMinimumWidth(2, 24);
    g->addWidget(new QLabel(u"Virtual Total"_s, memoria), 0, 3);
    g->addWidget(lblMemVirtual, 0, 4);
    g->addWidget(new QLabel(u"Disponível"_s, memoria), 1, 3);
    g->addWidget(lblMemVirtualDisp, 1, 4);
    g->addWidget(barra(u"shpVirtual"_s, shpVirtual), 2, 3, 1, 2);
    // Must hold pictures before the timer fires: `AtualizaMemoria` takes the index modulo their
    // count, and `figurasDisco` always returns three.
    imgFiguras = figurasDisco();
    imgDisco = new QLabel(memoria);
    imgDisco->setObjectName(u"imgDisco"_s);
    imgDisco->setPixmap(imgFiguras.first());
    g->setColumnMinimumWidth(5, 24);
    g->addWidget(imgDisco, 0, 6, 3, 1, Qt::AlignCenter);

    auto* pastas = new QGroupBox(u"Diretórios do"_s, pagina);
    pastas->setObjectName(u"fraDirWindows"_s);
    auto* p = new QGridLayout(pastas);
    lblWindows = novoRotulo(u"lblWindows"_s, pastas);
    lblSystem = novoRotulo(u"lblSystem"_s, pastas);
    lblTemp = novoRotulo(u"lblTemp"_s, pastas);
    p->addWidget(new QLabel(u"Windows"_s, pastas), 0, 0);
    p->addWidget(lblWindows, 0, 1);
    p->addWidget(new QLabel(u"System"_s, pastas), 1, 0);
    p->addWidget(lblSystem, 1, 1);
    p->addWidget(new QLabel(u"Temp"_s, pastas), 2, 0);
    p->addWidget(lblTemp, 2, 1);
    p->setColumnStretch(1, 1);

    empilha(pagina, {memoria, pastas});
}

void PRC_PARA_BD::montaBanco(QWidget* pagina)
{
    auto* moldura = new QGroupBox(u"Informações"_s, pagina);
    auto* g = new QGridLayout(moldura);
    lblConectadoBanco = novoRotulo(u"lblConectadoBanco"_s, moldura);
    lblNomeServidor = novoRotulo(u"lblNomeServidor"_s, moldura);
    lblVersaoBanco = novoRotulo(u"lblVersaoBanco"_s, moldura);
    lblDataCriacaoBanco = novoRotulo(u"lblDataCriacaoBanco"_s, moldura);
    lblSysdate = novoRotulo(u"lblSysdate"_s, moldura);
    // Caption and value label for each row of server information.
    const std::pair<const char16_t*, QLabel*> linhas[] = {
        {u"Conectado ao Servidor", lblConectadoBanco}, {u"Nome do Servidor", lblNomeServidor},
        {u"Versão do SGBD", lblVersaoBanco},           {u"Criação do SGBD", lblDataCriacaoBanco},
        {u"Data/Hora do Servidor", lblSysdate},
    };
    int linha = 0;
    for (const auto& [rotulo, valor] : linhas) {
        g->addWidget(new QLabel(QString::fromUtf16(rotulo), moldura), linha, 0);
        // Lets the user copy server details from the labels.
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(valor, linha++, 1);
    }
    g->setColumnStretch(1, 1);
    empilha(pagina, {moldura});
}

QList<QComboBox*> PRC_PARA_BD::impressoras() const
{
    // The seven printer lists, in the order `Mostra_Impressora` fills them.
    return {CboImp_NF, CboImp_Boleta, CboImp_DUPL, CboImp_Ped, Cbo_Imp_EF, CboImp_Diversos, CboImp_OS};
}

QString PRC_PARA_BD::CaminhoIni()
{
    // Both `MostraParametros` and `Valida` read and write this one path.
    return DiretorioWindows() + u"\\VOPA2.INI"_s;
}

bool PRC_PARA_BD::Carrega()
{
    // Sized before centring, so the centre is computed from the final size.
    adjustSize();
    CentralizaForm(this);
    // Clears and then refills every field from the INI file.
    Limpar();
    const QString ini = CaminhoLocal(CaminhoIni());
    if (!IniTemBanco(CaminhoIni())) {
        // A first start, or a file that names no database: say why the
        // dialog opens, and offer the embedded database, the demo's when it is there.
        Cbo_BD->setCurrentIndex(Cbo_BD->findText(u"SQLITE"_s));
        Cbo_Fomat_Data->setCurrentIndex(Cbo_Fomat_Data->findText(u"yyyy/mm/dd"_s));
        const QString demo = QDir(PastaPrograma()).filePath(u"demo/kadrel-demo.db"_s);
        if (Txt_Local_BD->text().isEmpty() && QFileInfo::exists(demo))
            Txt_Local_BD->setText(demo);
        // Applies SQLite's layout: shows `BTProc` and puts the local server name in an empty
        // server field.
        tipoEscolhido();
        mostraAviso(u"Nenhuma configuração de conexão foi encontrada (o arquivo "_s + QDir::toNativeSeparators(ini)
                    + (QFileInfo::exists(ini) ? u" não tem os parâmetros do banco de dados"_s : u" não existe"_s)
                    + u"). Informe os parâmetros do banco de dados e grave."_s);
    }
    // Checked last, after the fields are filled; false makes `MostraPRC_PARA_BD` drop the dialog
    // without showing it.
    if (permiteAbrir())
        return true;
    MsgAdvertencia(u"Usuário não autorizado!"_s);
    return false;
}

void PRC_PARA_BD::Limpar()
{
    // Edit texts and fields are cleared before `MostraParametros` writes the values read from the
    // file.
    for (QComboBox* c : {Cbo_BD, Cbo_Fomat_Data, CboImp_Boleta, CboImp_NF, CboImp_DUPL, CboImp_Diversos, CboImp_OS})
        c->setEditText(QString());
    for (QLineEdit* t : {Txt_Servidor, Txt_Local_BD, Txt_User, Txt_Senha})
        t->clear();
    CBO_TP_CON->setCurrentIndex(0);
    LBLInf->hide();
    SSTab1->SetTab(0);
    // Printer names are added before the parameters, so the saved printer texts are set after the
    // items exist.
    Mostra_Impressora();
    MostraParametros();
}

void PRC_PARA_BD::Mostra_Impressora()
{
    // Printer names are loaded once per dialog, so a second `Limpar` does not duplicate the items.
    if (impressorasCarregadas_)
        return;
    impressorasCarregadas_ = true;
    const QStringList nomes = QPrinterInfo::availablePrinterNames();
    for (QComboBox* c : impressoras()) {
        // Adding items can change the edit text, so it is saved and restored around them.
        const QString texto = c->currentText();
        c->addItems(nomes);
        c->setEditText(texto);
    }
}

void PRC_PARA_BD::MostraParametros()
{
    CMD_REPA_BD->setEnabled(false);
    const QString ini = CaminhoIni();
    const auto le = [&](const QString& secao, const QString& chave) { return LeIni(secao, chave, ini); };
    // A non-zero Security value means the credential keys were written scrambled by
    // `codificaLista`.
    const bool codificado = ValorNumerico(le(SecaoBanco, u"Security"_s)) != 0;
    const auto credencial = [&](const QString& chave) {
        const QString v = le(SecaoBanco, chave);
        return codificado ? decodificaLista(v) : v;
    };

    Cbo_BD->setEditText(le(SecaoBanco, u"Nome"_s));
    poeTexto(Txt_Servidor, credencial(u"Servidor"_s), 30);
    Cbo_Fomat_Data->setEditText(le(SecaoBanco, u"Formato Data"_s));
    poeTexto(Txt_Local_BD, credencial(u"Arquivo Dados"_s), 160);
    poeTexto(Txt_User, credencial(u"User Name"_s), 20);
    poeTexto(Txt_Senha, credencial(u"Password"_s), 20);
    // Kept so `Valida` can write back an unrecognised value unchanged.
    conexaoLida_ = le(SecaoBanco, u"Conexao"_s);
    if (!conexaoLida_.isEmpty()) {
        bool numero = false;
        // A number within the list selects that item, e.g. "1" selects ODBC; "5" or any other text
        // is shown as typed.
        const int posicao = conexaoLida_.trimmed().toInt(&numero);
        if (numero && posicao >= 0 && posicao < CBO_TP_CON->count())
            CBO_TP_CON->setCurrentIndex(posicao);
        else
            CBO_TP_CON->setEditText(conexaoLida_);
    }
    // The update server address lives in its own "Atualizacao" section, outside the database
    // section.
    poeTexto(Txt_End_Serv, le(u"Atualizacao"_s, u"Endereco"_s), 160);

    const QString secaoImp = u"Impressoras"_s;
    CboImp_NF->setEditText(le(secaoImp, u"Nota Fiscal"_s));
    CboImp_Boleta->setEditText(le(secaoImp, u"Boleta"_s));
    CboImp_DUPL->setEditText(le(secaoImp, u"Duplicata"_s));
    CboImp_Ped->setEditText(le(secaoImp, u"Pedido"_s));
    Cbo_Imp_EF->setEditText(le(secaoImp, u"Escrita Fiscal"_s));
    CboImp_Diversos->setEditText(le(secaoImp, u"Diversos"_s));
    CboImp_OS->setEditText(le(secaoImp, u"Ordem Servico"_s));

    // Uses the database kind just read, so it must follow the `Cbo_BD` assignment.
    mostraInformacoesServidor();
    tipoEscolhido();
}

void PRC_PARA_BD::mostraInformacoesServidor()
{
    const QString tipo = Cbo_BD->currentText();
    // The server name comes from another INI file in the same folder, not from `Txt_Servidor`.
    const QString servidorLusca = [] {
        return LeIni(SecaoBanco, u"Servidor"_s, DiretorioWindows() + u"\\LUSCA.INI"_s);
    }();
    // File-based kinds: the labels show the kind, the typed server and the file's last change
    // time.
    if (ehAccess(tipo) || ehArquivoSQLite(tipo)) {
        lblConectadoBanco->setText(tipo);
        lblVersaoBanco->setText(tipo);
        lblNomeServidor->setText(Txt_Servidor->text());
        QString alteracao;
        if (!Txt_Local_BD->text().isEmpty()) {
            const QFileInfo arquivo(CaminhoLocal(Txt_Local_BD->text()));
            if (arquivo.isFile())
                alteracao = TextoPadrao(arquivo.lastModified());
        }
        lblDataCriacaoBanco->setText(u"Ultima Atualização "_s + alteracao);
        // SQLite's server date is this machine's clock.
        lblSysdate->setText(ehAccess(tipo) ? u"ACCESS2000 não possue data de servidor"_s
                                           : TextoPadrao(QDateTime::currentDateTime()));
        // `MostraParametros` disables repair first, so only file-based kinds leave it enabled.
        CMD_REPA_BD->setEnabled(true);
    } else if (dialeto::MotorDe(tipo) == dialeto::Motor::SqlServer && !dialeto::EhMsde(tipo)) {
        lblConectadoBanco->setText(servidorLusca);
        lblNomeServidor->setText(servidorLusca);
        lblVersaoBanco->setText(tipo);
    } else if (dialeto::MotorDe(tipo) == dialeto::Motor::Oracle) {
        lblConectadoBanco->setText(servidorLusca);
        lblNomeServidor->setText(servidorLusca);
        // Asked only of a connection already open: the dialog is often shown
        // because the connection could not be opened.
        if (!conexaoAberta())
            return;
        auto& estado = EstadoDoCore();
        // The first field of the first row, or an empty text when the select fails or returns no
        // rows.
        const auto primeiro = [&](const QString& tabela, const QString& campos) {
            ado::Recordset& r = estado.RecordsetGlobal;
            if (!SelecionaRegistros(r, tabela, campos) || r.Eof())
                return QString();
            return TextoPadrao(r.Fields(0).Value());
        };
        try {
            lblVersaoBanco->setText(primeiro(u"V$Version"_s, u"*"_s));
            lblDataCriacaoBanco->setText(primeiro(u"V$Database"_s, u"Created"_s));
            // The server date is formatted with the shared date format, wrapped in the shared
            // delimiter.
            estado.UltimoSql = u"SELECT TO_CHAR(SYSDATE, "_s + estado.DelimitadorData + estado.FormatoDataSql
                + estado.DelimitadorData + u") FROM DUAL"_s;
            ado::Recordset r = estado.ConexaoBanco->Execute(estado.UltimoSql);
            if (r.State() == ado::adStateOpen && !r.Eof())
                lblSysdate->setText(TextoPadrao(r.Fields(0).Value()));
        } catch (const std::exception&) {
        }
    }
}

void PRC_PARA_BD::tipoEscolhido()
{
    // An empty kind, e.g. before anything is chosen, changes nothing.
    const QString tipo = Cbo_BD->currentText();
    if (tipo.isEmpty())
        return;
    // A database file is chosen with Procurar; the server kinds take a data
    // source or catalogue name.
    const bool arquivo = ehArquivoSQLite(tipo);
    BTProc->setVisible(arquivo);
    Label3->setText(arquivo ? u"Nome Banco de Dados"_s : u"Nome DSN do Banco"_s);
    // An embedded database has no server to name: this machine.
    Txt_Servidor->setEnabled(!arquivo);
    if (arquivo && Txt_Servidor->text().isEmpty())
        Txt_Servidor->setText(ServidorLocal);
}

void PRC_PARA_BD::procura()
{
    // Opens at the last chosen file, else at the path in the field.
    const QString inicio = arquivoEscolhido_.isEmpty() ? CaminhoLocal(Txt_Local_BD->text()) : arquivoEscolhido_;
    const QVariant escolhido = DialogosAtuais().Modal(
        u"CMD"_s,
        [&] {
            return QVariant(QFileDialog::getOpenFileName(
                this, QString(), inicio,
                u"arquivos de Banco de Dados (*.db *.sqlite *.sqlite3);;todos_ os arquivos (*)"_s));
        },
        QVariant(QString()));
    // A cancelled choice keeps what the field holds.
    if (!escolhido.toString().isEmpty()) {
        arquivoEscolhido_ = escolhido.toString();
        Txt_Local_BD->setText(arquivoEscolhido_);
    }
    // Focus moves on to the user name, whether or not a file was chosen.
    PoeFoco(Txt_User);
}

bool PRC_PARA_BD::Valida()
{
    const auto recusa = [](QWidget* campo, const QString& mensagem) {
        MsgInconsistencia(mensagem);
        PoeFoco(campo);
        return false;
    };
    // Only a kind the connection can open may be saved: any other would stop
    // the program at every start.
    const QString tipo = Cbo_BD->currentText();
    // E.g. "sqlite" passes because the comparison ignores case, while a kind not in the list is
    // refused.
    if (tipo.isEmpty() || !TiposBancoOferecidos().contains(tipo, Qt::CaseInsensitive))
        return recusa(Cbo_BD, u"Escolha um Banco de Dados!!"_s);
    // For SQLite an empty server is filled with the local name before the server check, so that
    // check cannot fail for SQLite.
    if (ehArquivoSQLite(tipo) && Txt_Servidor->text().isEmpty())
        Txt_Servidor->setText(ServidorLocal);
    if (Txt_Servidor->text().isEmpty())
        return recusa(Txt_Servidor, u"Informe o Nome do Servicor!!"_s);
    if (Cbo_Fomat_Data->currentText().isEmpty())
        return recusa(Cbo_Fomat_Data, u"Escolha o Formato da Data!!"_s);
    if (Txt_Local_BD->text().isEmpty())
        return recusa(Txt_Local_BD, u"Informe o Local do Banco de Dados!!"_s);

    const QString ini = CaminhoIni();
    bool gravou = true;
    const auto grava = [&](const QString& secao, const QString& chave, const QString& valor) {
        // The write happens before the &&, so every key is still written after a failure while
        // `gravou` stays false.
        gravou = GravaPerfilPrivado(secao, chave, valor, ini) && gravou;
    };
    // The index of the current text; a typed text that is no item gives "-1".
    QString conexao = QString::number(CBO_TP_CON->findText(CBO_TP_CON->currentText(), Qt::MatchFixedString));
    // An unlisted value read from the file and left unchanged is written back as read, e.g. "ADO"
    // stays "ADO".
    if (CBO_TP_CON->findText(conexaoLida_, Qt::MatchFixedString) < 0 && CBO_TP_CON->currentText() == conexaoLida_)
        conexao = conexaoLida_;
    // One "1" per entry, as the connection opener counts them.
    const qsizetype entradas = Txt_Servidor->text().split(SeparadorLista).size();

    grava(SecaoBanco, u"Nome"_s, tipo);
    // Credentials are always saved scrambled, matched by the Security flags written below.
    grava(SecaoBanco, u"Servidor"_s, codificaLista(Txt_Servidor->text()));
    grava(SecaoBanco, u"Formato Data"_s, Cbo_Fomat_Data->currentText());
    grava(SecaoBanco, u"Arquivo Dados"_s, codificaLista(Txt_Local_BD->text()));
    grava(SecaoBanco, u"User Name"_s, codificaLista(Txt_User->text()));
    grava(SecaoBanco, u"Password"_s, codificaLista(Txt_Senha->text()));
    grava(SecaoBanco, u"Security"_s, QStringList(entradas, u"1"_s).join(SeparadorLista));
    grava(SecaoBanco, u"Conexao"_s, conexao);
    grava(u"Atualizacao"_s, u"Endereco"_s, Txt_End_Serv->text());
    const QString secaoImp = u"Impressoras"_s;
    grava(secaoImp, u"Nota Fiscal"_s, CboImp_NF->currentText());
    grava(secaoImp, u"Boleta"_s, CboImp_Boleta->currentText());
    grava(secaoImp, u"Duplicata"_s, CboImp_DUPL->currentText());
    grava(secaoImp, u"Pedido"_s, CboImp_Ped->currentText());
    grava(secaoImp, u"Escrita Fiscal"_s, Cbo_Imp_EF->currentText());
    grava(secaoImp, u"Diversos"_s, CboImp_Diversos->currentText());
    grava(secaoImp, u"ordem Servico"_s, CboImp_OS->currentText());
    grava(u"Outros Parametros"_s, u"Gerar Feriado"_s, u"0"_s);
    // Reported once, after every key has been tried.
    if (!gravou) {
        MsgInconsistencia(u"Não foi possível gravar o arquivo "_s + QDir::toNativeSeparators(CaminhoLocal(ini))
                          + u"!!"_s);
        return false;
    }
    return true;
}

void PRC_PARA_BD::mostraAviso(const QString& texto)
{
    LBLInf->setText(texto);
    LBLInf->show();
}

bool PRC_PARA_BD::reconecta()
{
    auto& conexao = EstadoDoCore().ConexaoBanco;
    try {
        return ConectaBanco(*conexao) && conexao->State() == ado::adStateOpen;
    } catch (const std::exception&) {
        return false;
    }
}

void PRC_PARA_BD::grava()
{
    // A file that named no database counts as a new one: the opener reads it after the dialog.
    const bool existia = IniTemBanco(CaminhoIni());
    if (!Valida())
        return;
    // For a new file the dialog stays open and shows only a notice.
    if (!existia) {
        // The connection opener reads the new file once the dialog is closed.
        mostraAviso(u"Criação do Arquivo Arquivo INI Realizada com Sucesso!!"_s);
        return;
    }
    // The shared connection is closed so `reconecta` opens it again through `ConectaBanco`.
    EstadoDoCore().ConexaoBanco->Close();
    // On failure the dialog stays open; the keys are already written.
    if (!reconecta()) {
        MsgInconsistencia(u"Os parâmetros foram gravados, mas não foi possível reabrir a conexão com o banco de "
                          u"dados. Os novos parâmetros serão usados a partir do próximo início do sistema."_s);
        return;
    }
    mostraAviso(u"Alteração do Arquivo Arquivo INI Realizada com Sucesso!!"_s);
    // `accept` ends the modal loop only once control returns to it, so the steps below still run
    // first.
    accept();
    // The screens of the other module that would follow are not part of this
    // system; the user is told when the new parameters take effect instead.
    try {
        // Only `Erro` is caught and shown here; other exceptions leave `grava`.
        InicializaCadastroBase();
    } catch (const Erro& e) {
        MsgInconsistencia(e.descricao());
    }
    MsgInformacao(u"Parâmetros de conexão gravados. Os novos parâmetros serão usados a partir do próximo início "
                  u"do sistema."_s);
}

void PRC_PARA_BD::repara()
{
    if (ehAccess(Cbo_BD->currentText())) {
        MsgAdvertencia(u"Bancos de dados ACCESS não podem ser reparados neste sistema."_s);
        return;
    }
    auto& estado = EstadoDoCore();
    // The database in use; before the first connection, the one shown.
    QString arquivo = estado.NomeBanco;
    if (estado.TipoBanco.isEmpty() && ehArquivoSQLite(Cbo_BD->currentText()))
        arquivo = Txt_Local_BD->text();
    CursorAmpulheta();
    // The connection is closed before the compaction and reopened on both the failure and the
    // success path.
    estado.ConexaoBanco->Close();
    mostraAviso(u"Verificando integridade do banco de dados, aguarde..."_s);
    // Lets the notice paint before the long work starts.
    QCoreApplication::processEvents();
    try {
        // Thrown inside the try, so a non-SQLite connection takes the failure path: message,
        // reconnect and normal cursor.
        if (!estado.TipoBanco.isEmpty() && !ehArquivoSQLite(estado.TipoBanco))
            throw Erro(erros::BancoDados, u"Erro banco de dados"_s,
                       u"O banco em uso não é um arquivo SQLite"_s);
        // Compacts through a temporary file in the same folder as the INI file.
        CompactaBancoSQLite(CaminhoLocal(arquivo), CaminhoLocal(DiretorioWindows() + u"\\bdtemp.db"_s));
    } catch (const std::exception&) {
        MsgInconsistencia(u"Solicite a todos os usuários que fechem os sistemas!"_s);
        reconecta();
        CursorNormal();
        return;
    }
    reconecta();
    mostraAviso(u"Verificação efetuada com sucesso"_s);
    QCoreApplication::processEvents();
    CursorNormal();
}

void PRC_PARA_BD::Ativa()
{
    CursorAmpulheta();
    // Folder labels are refreshed on every activation, not by the timer.
    lblWindows->setText(textoPasta(DiretorioWindows()));
    lblSystem->setText(textoPasta(pastaSistema()));
    lblTemp->setText(textoPasta(QDir::tempPath()));
    PassaPorCima([this] { AtualizaMemoria(); });
    CursorNormal();
}

void PRC_PARA_BD::AtualizaMemoria()
{
    // The picture index cycles 0 → 1 → 2 → 0 on each refresh.
    figura_ = (figura_ + 1) % int(imgFiguras.size());
    imgDisco->setPixmap(imgFiguras.at(figura_));
    const MemoriaSistema m = LeMemoriaSistema();
    lblMemFisica->setText(TextoMemoria(m.FisicaTotal));
    lblMemFisicaDisp->setText(TextoMemoria(m.FisicaLivre));
    lblMemVirtual->setText(TextoMemoria(m.VirtualTotal));
    lblMemVirtualDisp->setText(TextoMemoria(m.VirtualLivre));
    const auto ajusta = [](QFrame* barra, qint64 twips) {
        barra->setProperty("larguraTwips", twips);
        barra->resize(int(twips / TwipsPorPixel), barra->height());
    };
    // Sizes in KB. E.g. 4,194,304 free of 8,388,608 gives 1327 twips, then 1327 / 15 = 88 pixels.
    ajusta(shpFisica, LarguraBarraMemoria(m.FisicaLivre / 1024, m.FisicaTotal / 1024));
    // Both values are divided by the same 1,024,000, so only the truncation changes the ratio.
    ajusta(shpVirtual, LarguraBarraMemoria(m.VirtualLivre / 1024 / 1000, m.VirtualTotal / 1024 / 1000));
}

bool PRC_PARA_BD::event(QEvent* evento)
{
    // Runs on every activation, before the default handling.
    if (evento->type() == QEvent::WindowActivate)
        Ativa();
    return QDialog::event(evento);
}

bool PRC_PARA_BD::eventFilter(QObject* alvo, QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    bool resultado = false;
    LimiteDeErro([&] {
        resultado = [&]() -> bool {
            if (evento->type() == QEvent::FocusIn)
                if (auto* w = qobject_cast<QWidget*>(alvo))
                    SelecionaTexto(w);
            // On a FocusIn the text is selected first, then default filtering runs; if the handler
            // throws, `resultado` stays false and the event passes on.
            return QDialog::eventFilter(alvo, evento);
        }();
    });
    return resultado;
}

void MostraPRC_PARA_BD()
{
    // Loaded before it is shown, so that a test can find and drive it.
    PRC_PARA_BD dialogo(QApplication::activeWindow());
    // A refused user, or a failed load, ends here without the dialog being shown.
    if (!dialogo.Carrega())
        return;
    // The dialog runs modally through `DialogosAtuais` under its own object name.
    DialogosAtuais().Modal(
        u"PRC_PARA_BD"_s,
        [&] {
            dialogo.exec();
            return QVariant();
        },
        QVariant());
}

void InstalaParametrosConexao()
{
    // Registers `MostraPRC_PARA_BD` with `DefineDialogoParametrosConexao` as the function that
    // shows the connection-parameters dialog.
    DefineDialogoParametrosConexao(&MostraPRC_PARA_BD);
}

} // namespace kadrel
