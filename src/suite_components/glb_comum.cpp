/*
 * Runs one generic registration form for a code-and-description table, configured by the
 * comma-separated text that setInicializaVariaveis parses into cfg_; that call must come before
 * Carrega, which connects, checks the open right and calls Limpar. Limpar empties the entries,
 * sets EstadoTela to 1 and refills the grid through CarregaRegistros. A code typed and left, or a
 * grid row picked, goes through BuscaCodigo, which loads the row and sets EstadoTela 4.
 * Acao_momento turns 1 into 2 and sends 2 or 4 to Valida and then Gravar, which builds its field
 * and value lists in preparaGravacao and inserts or updates inside a transaction; Excluir deletes
 * the same way. With CamposExtras set, a few table names show extra lists or boxes whose values
 * ride along in the same load and save, and naoMostrados_ carries stored values that no list line
 * matches from BuscaCodigo to preparaGravacao.
 */
#include "suite_components/glb_comum.h"

#include "suite_components/posicoes.h"

#include "core/configuracao.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/campo_limpo.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/area_transferencia.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/teclas.h"
#include "shell/barra_ferramentas.h"
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "shell/usuario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace kadrel {

using namespace posicoes;

namespace {

// Replaces the items and selects the first, so a refill never keeps an earlier choice.
void Preenche(QComboBox* lista, const QStringList& itens)
{
    lista->clear();
    lista->addItems(itens);
    lista->setCurrentIndex(0);
}

// Reads a configuration flag: True or False in any case and with spaces around, otherwise its
// number, where zero is false; for example " 1" is true and "0" is false.
bool Booleano(const QString& parte)
{
    const QString t = parte.trimmed();
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return ParaDouble(t) != 0;   // error 13 for anything else
}

// A code or quantity as an SQL number: its leading number.
QString Numero(const QString& texto)
{
    // Formats with up to 15 significant digits, so a whole code keeps every digit and gets no
    // separators: a value of 12 gives "12", whatever leading zeros the box showed.
    return QString::number(ValorNumerico(texto), 'g', 15);
}

// The list position a stored value selects: Null or a text that is no number is 0.
int Posicao(const QVariant& valor)
{
    if (EhNulo(valor) || EhVazio(valor))
        return 0;
    // The number is truncated toward zero, so a stored 2 selects position 2; a negative number
    // gives a negative position, which escolhe in BuscaCodigo treats as unmatched.
    return int(ValorNumerico(TextoPadrao(valor)));
}

QString Texto(const QVariant& valor)
{
    // Null and empty stored values both become an empty string, so the entries and grid cells show
    // nothing for them.
    return EhNulo(valor) || EhVazio(valor) ? QString() : TextoPadrao(valor);
}

// The constructor's first fill of CBO_TP_FORN and CBO_STS. With eight lines, the "9" line sits at
// position 7; preparaExtras replaces the list for each table that shows either box.
const QStringList ClassesFornecedor = {u"0 - Mercadorias"_s, u"1 - Serviços"_s, u"2 - Energia"_s, u"3 - Gas"_s,
                                       u"4 - Telefone"_s,    u"5 - Outros"_s,   u"6 - Água"_s,    u"9 - Não Definido"_s};
// Positions 0 and 1 are the codes stored, since the save writes the selected position.
const QStringList Status = {u"0 - Ativo"_s, u"1 - Inativo"_s};
const QStringList NaoSim = {u"0 - Não"_s, u"1 - Sim"_s};

} // namespace

GLB_COMUM::GLB_COMUM(QWidget* parent)
    : QWidget(parent)
{
    Forma(this, u"GLB_COMUM"_s, u"Cadastro"_s, 13065, 9015);

    // The entry frame ends where the grid's frame begins.
    Frame1 = Cria<QFrame>(this, "Frame1", Tw(0, 0, 13035, 1020));
    Label3 = Rotulo(Frame1, "Label3", u"Código"_s, 30, 0);
    MSK_CD = Cria<QLineEdit>(Frame1, "MSK_CD", Tw(30, 210, 885, 285));
    MSK_CD->setMaxLength(6);   // six places
    Label2 = Rotulo(Frame1, "Label2", u"Descrição"_s, 30, 525);
    TXT_DS = Cria<QLineEdit>(Frame1, "TXT_DS", Tw(0, 735, 11895, 285));
    // A first limit only: Limpar sets the length from TamanhoDescricao, or 60 when that is blank.
    TXT_DS->setMaxLength(50);
    CMD_COPIAR = Cria<QPushButton>(Frame1, "CMD_COPIAR");
    CMD_COPIAR->setText(u"&Copiar"_s);
    CMD_COPIAR->setGeometry(Tw(11940, 660, 1005, 345));
    // As wide as its caption, its right edge kept; the description box gives way.
    const int largura = std::max(CMD_COPIAR->width(), CMD_COPIAR->sizeHint().width());
    // For example, a button at x 700 that is 60 wide but whose caption needs 75 moves to x 685 and
    // becomes 75 wide, keeping its right edge at 760.
    CMD_COPIAR->setGeometry(CMD_COPIAR->x() + CMD_COPIAR->width() - largura, CMD_COPIAR->y(), largura, CMD_COPIAR->height());
    // The description box may only shrink, ending 3 pixels before the button; with the example
    // above and the box at x 0, it is at most 682 wide.
    TXT_DS->resize(std::min(TXT_DS->width(), CMD_COPIAR->x() - 3 - TXT_DS->x()), TXT_DS->height());
    LblStatusBcGrupo = Rotulo(Frame1, "LblStatusBcGrupo", u"Status"_s, 960, 0);
    CboStsBanco = Cria<QComboBox>(Frame1, "CboStsBanco", Tw(960, 210, 3945, 315));
    Preenche(CboStsBanco, Status);
    lblQtdNfImpressaoBoleto = Rotulo(Frame1, "lblQtdNfImpressaoBoleto", u"Qtd de notas fiscais na imp. do boleto"_s, 4920, 0);
    txtQtdNfImpressaoBoleto = Cria<QLineEdit>(Frame1, "txtQtdNfImpressaoBoleto", Tw(4920, 210, 2715, 285));
    LBL_TP_FORN = Rotulo(Frame1, "LBL_TP_FORN", u"Classificação de fornecedor no Sintegra"_s, 5200, 0);
    CBO_TP_FORN = Cria<QComboBox>(Frame1, "CBO_TP_FORN", Tw(5200, 210, 4815, 315));
    Preenche(CBO_TP_FORN, ClassesFornecedor);
    lblSiglaEspecialidade = Rotulo(Frame1, "lblSiglaEspecialidade", u"Sigla especialidade"_s, 10200, 10);
    txtSiglaEspecialidade = Cria<QLineEdit>(Frame1, "txtSiglaEspecialidade", Tw(10200, 210, 2715, 285));
    // A child of the form, not of Frame1, so it sits outside the entry frame until preparaExtras
    // moves it there for PRC_REGIAO_FISCAL.
    CBO_STS = Cria<QComboBox>(this, "CBO_STS", Tw(10200, 400, 2715, 315));
    Preenche(CBO_STS, ClassesFornecedor);
    // Every extra entry starts hidden; preparaExtras shows the ones the configured table uses.
    for (QWidget* w : std::initializer_list<QWidget*>{LblStatusBcGrupo, CboStsBanco, lblQtdNfImpressaoBoleto,
                                                     txtQtdNfImpressaoBoleto, LBL_TP_FORN, CBO_TP_FORN,
                                                     lblSiglaEspecialidade, txtSiglaEspecialidade, CBO_STS})
        w->hide();
    LblStatus = Cria<QLabel>(this, "LblStatus", Tw(3450, 30, 2625, 435));

    Frame2 = Cria<QGroupBox>(this, "Frame2", Tw(0, 1020, 13035, 7965));
    Label1 = Cria<QLabel>(Frame2, "Label1");
    Label1->setText(u"Titulo da Grid"_s);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(Tw(45, 135, 12855, 315));
    QFont f = Label1->font();
    f.setPointSizeF(9.75);
    Label1->setFont(f);
    // The grid of stored records: CarregaRegistros fills its rows, and a double-click or Space on
    // a row loads that code through EscolheLinha.
    MSHFlexGridRegistros = new GradeFlex(u"MSHFlexGridRegistros"_s, Frame2);
    MSHFlexGridRegistros->setGeometry(Tw(45, 450, 12855, 7395));
    // Two columns, code and description; CarregaRegistros sets the header again when SemEmpresa is
    // not zero.
    MSHFlexGridRegistros->SetFormatString(u"Código |< Descrição"_s + QString(244, u' '));
    // CBO_STS was created before Frame2, so without this the later sibling Frame2 would cover it.
    CBO_STS->raise();

    // The copy button and a double-click hand the grid to CopiaGrid and EscolheLinha; the
    // double-clicked column is ignored.
    Conecta(CMD_COPIAR, &QPushButton::clicked, this, [this] { CopiaGrid(); });
    Conecta(MSHFlexGridRegistros, &GradeFlex::cellDoubleClicked, this, [this](int linha, int) { EscolheLinha(linha); });
    // The filter gives focus selection and the code lookup on MSK_CD, Space on the grid, and, on
    // the form itself, the ParentChange that hooks the MDI window's activation.
    MSK_CD->installEventFilter(this);
    TXT_DS->installEventFilter(this);
    MSHFlexGridRegistros->installEventFilter(this);
    installEventFilter(this);
    // Each key goes first to TrataTecla, with 2 when MantemCaixa is set and 0 otherwise, then to
    // BloqueiaApostrofo; both receive the key code by reference.
    teclas_ = new PreVisaoTeclas(this, [this](int& codigo, QWidget*) {
        TrataTecla(codigo, cfg_.MantemCaixa ? 2 : 0);
        BloqueiaApostrofo(codigo);
    });
}

GLB_COMUM::~GLB_COMUM() = default;

void GLB_COMUM::setInicializaVariaveis(const QString& Parametros)
{
    // Splits on every comma, so no field can contain one, and fields keep their spaces except the
    // ninth, which is trimmed before conversion. For example
    // "Banco,Bancos,o,BC_BANCO,CD_BANCO,####,DS_BANCO,40,1,True" sets SemEmpresa to 1 and
    // CamposExtras to true.
    const QStringList partes = Parametros.split(u',');
    const auto parte = [&](int i) -> const QString& {
        // Fields 0 to 9 are required: a text with fewer than ten parts raises error 9 at the first
        // missing one, after the earlier fields have already been stored.
        if (i >= partes.size())
            throw Erro(9, u"GLB_COMUM"_s, u"Subscript out of range"_s);
        return partes[i];
    };
    cfg_.NomeItem = parte(0);
    cfg_.TituloCadastro = parte(1);
    cfg_.ArtigoItem = parte(2);
    cfg_.TabelaCadastro = parte(3);
    cfg_.CampoCodigo = parte(4);
    cfg_.MascaraCodigo = parte(5);
    cfg_.CampoDescricao = parte(6);
    cfg_.TamanhoDescricao = parte(7);
    const double semEmpresa = ParaDouble(parte(8).trimmed());
    // SemEmpresa must fit a byte, and the cast cuts any fraction, so "1.9" stores 1. Zero makes
    // every query, lookup and insert carry CD_EMP of the current company.
    if (semEmpresa < 0 || semEmpresa > 255)
        throw Erro(erros::Estouro, u"GLB_COMUM"_s, u"Overflow"_s);
    cfg_.SemEmpresa = uint8_t(semEmpresa);
    cfg_.CamposExtras = Booleano(parte(9));
    // The eleventh field is optional; without it MantemCaixa keeps whatever value it had.
    if (partes.size() > 10)
        cfg_.MantemCaixa = Booleano(partes[10]);
    // A mask holding '&' gives codes a quote delimiter; any other mask gives an empty one.
    cfg_.DelimitadorCodigo = cfg_.MascaraCodigo.contains(u'&') ? u"'"_s : QString();
    // A numeric code takes digits alone; a text code any character.
    if (textoCodigo())
        MSK_CD->setValidator(nullptr);
    else
        MSK_CD->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), MSK_CD));
}

// The match is exact and case-sensitive: the configured table must be written as the literal is,
// or its extras never appear, load or save.
bool GLB_COMUM::extras(const char* tabela) const
{
    return cfg_.CamposExtras && cfg_.TabelaCadastro == QLatin1String(tabela);
}

QString GLB_COMUM::formatoCodigo() const
{
    // The mask passed through SubstituiTexto with '#' and '0' is the pattern handed to Formata for
    // codes in the grid and in the code box.
    QVariant mascara = cfg_.MascaraCodigo;
    return SubstituiTexto(mascara, u"#"_s, u"0"_s);
}

void GLB_COMUM::Carrega()
{
    // Tag, title and grid caption all come from cfg_, which is why setInicializaVariaveis must
    // have run first.
    setProperty("Tag", cfg_.TabelaCadastro);
    setWindowTitle(cfg_.TituloCadastro);
    Label1->setText(cfg_.TituloCadastro);
    move(0, 0);
    // The permission key is the form name plus the table in upper case; for table bc_banco it is
    // GLB_COMUM_BC_BANCO.
    const QString nome = u"GLB_COMUM_"_s + cfg_.TabelaCadastro.toUpper();
    bool fechar = false;
    // A command: a server that does not answer is told once, not at each step.
    // Not a TrabalhoDoForm, whose guard would put off a refused right's close.
    const ComandoEmCurso comando(this);
    // The steps run in this order: connection, registration, the open right, then Limpar, which
    // reads the database, and last an empty recordset.
    const std::function<void()> passos[] = {
        [] {
            if (!ConexaoRecusadaNoComando())
                ConectaBanco(*EstadoDoCore().ConexaoBanco);
            // Refused (and told): the form loads nothing, as after Cancelar.
            if (!ReabreConexaoSeCaiu())
                ConexaoRecusada();
        },
        [this] { RegistraForm(this, cfg_.TabelaCadastro, false); },
        [&] { fechar = !VerificaPermissao(EstadoDoCore().UsuarioAtual, acoes::Abrir, nome); },
        [this] { Limpar(); },
        [this] { RsCadastro = ado::Recordset(); },
    };
    // Each step is retried for as long as TrataErro, offered a repeat, answers true. A false
    // answer leaves the form where it stopped, and a ProgramaEncerrado passes through untouched.
    for (const auto& passo : passos) {
        for (;;) {
            try {
                passo();
                break;
            } catch (const ProgramaEncerrado&) {
                throw;
            } catch (...) {
                if (!TrataErro(ErroAtual(), {.repetir = true, .tela = QString()}))
                    return;
            }
        }
        // Checked after every step but set only by the right check, so a refused right closes the
        // form before Limpar touches the database.
        if (fechar) {
            // A refused right closes the form without a word.
            EstadoTela = 0;
            Fechar();
            return;
        }
    }
}

void GLB_COMUM::Limpar()
{
    // The tool bar's actions and the code's lookup read as commands: a
    // connection the server dropped is opened again before their first read.
    const TrabalhoDoForm trabalho(this);
    // Inside an MDI window the window itself goes to the corner; a free-standing form moves
    // itself.
    if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()))
        janela->move(0, 0);
    else
        move(0, 0);
    // Refused once in this command, told once: not tried (and told) again.
    if (!ConexaoRecusadaNoComando())
        ConectaBanco(*EstadoDoCore().ConexaoBanco);
    // Cleared before the new maximum length is set, so no old text is cut.
    TXT_DS->clear();
    naoMostrados_.clear();
    // State 1 is the resting state, which Acao_momento turns into 2 for a new entry.
    EstadoTela = 1;
    AtualizaBarraFerramentas(1, 0);
    // A blank TamanhoDescricao gives 60; otherwise its number is used, so "40" allows 40
    // characters.
    TXT_DS->setMaxLength(cfg_.TamanhoDescricao.trimmed().isEmpty() ? 60 : ParaLong(cfg_.TamanhoDescricao));
    CarregaRegistros();
    // A fixed placeholder whatever the mask; BuscaCodigo formats the box only when focus leaves
    // it.
    MSK_CD->setText(u"0000"_s);
    Preenche(CboStsBanco, Status);
    preparaExtras();
    if (textoCodigo())
        MSK_CD->setEnabled(true);
    // The entry frame stays disabled until Acao_momento or a loaded record calls Libera_Frm; the
    // grid is left as it was.
    Desabilita_frm();
}

void GLB_COMUM::preparaExtras()
{
    // The text boxes are emptied and the listed widgets hidden and set back to position 0 before
    // the configured table shows its own, so a reload never shows another record's values.
    txtSiglaEspecialidade->clear();
    txtQtdNfImpressaoBoleto->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{txtSiglaEspecialidade, lblSiglaEspecialidade,
                                                     lblQtdNfImpressaoBoleto, txtQtdNfImpressaoBoleto, LBL_TP_FORN,
                                                     CBO_TP_FORN, LblStatusBcGrupo, CboStsBanco})
        w->hide();
    CBO_TP_FORN->setCurrentIndex(0);
    CboStsBanco->setCurrentIndex(0);
    // Without CamposExtras every extra stays hidden; extras() is then false for every table, so
    // the lookups and saves pass over them too.
    if (!cfg_.CamposExtras)
        return;
    const auto mostra = [](std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws)
            w->show();
    };
    const auto legenda = [](QLabel* l, const QString& texto) {
        l->setText(texto);
        l->adjustSize();
    };
    // Only the first matching table applies. Most branches save the selected position as the
    // stored code, which is why each list is built with positions that equal codes.
    if (extras("PG_TP_FORN")) {
        legenda(LBL_TP_FORN, u"Classificação de fornecedor no Sintegra"_s);
        // Ten items, so that the position equals the code.
        Preenche(CBO_TP_FORN, {u"0 - Mercadorias"_s, u"1 - Serviços"_s, u"2 - Energia"_s, u"3 - Gas"_s,
                               u"4 - Telefone"_s, u"5 - Outros"_s, u"6 - Água"_s, u"7 - Não Definido"_s,
                               u"8 - Não Definido"_s, u"9 - Não Definido"_s});
        mostra({LBL_TP_FORN, CBO_TP_FORN});
    } else if (extras("BC_BANCO")) {
        legenda(LblStatusBcGrupo, u"Status"_s);
        Preenche(CboStsBanco, Status);
        mostra({LblStatusBcGrupo, CboStsBanco});
        // The boleto quantity appears only when the parameter is numeric and not zero. It shows
        // for "1" and stays hidden for "0" or a text, and BuscaCodigo then leaves it unfilled.
        const QString flag = BuscaParametro(u"GLB_COMUM"_s, u"FLAG_IMPRIMIR_NF_BOLETO"_s);
        if (EhNumerico(flag) && ParaDouble(flag) != 0)
            mostra({lblQtdNfImpressaoBoleto, txtQtdNfImpressaoBoleto});
    } else if (extras("PRC_GRP_ECON")) {
        legenda(LblStatusBcGrupo, u"Status"_s);
        Preenche(CboStsBanco, Status);
        mostra({LblStatusBcGrupo, CboStsBanco});
    } else if (extras("EST_ARV_MERC_PAPEL")) {
        legenda(LBL_TP_FORN, u"Tipo do papel"_s);
        Preenche(CBO_TP_FORN, {u"0 - Normal"_s, u"1 - Papel especial (necessário permissão)"_s});
        mostra({LBL_TP_FORN, CBO_TP_FORN});
    } else if (extras("PRC_REGIAO_FISCAL")) {
        legenda(LBL_TP_FORN, u"Regime Tributário"_s);
        // Positions here are the Tw figures divided by 15.
        LBL_TP_FORN->move(960 / 15, LBL_TP_FORN->y());
        CBO_TP_FORN->move(960 / 15, CBO_TP_FORN->y());
        Preenche(CBO_TP_FORN, {u"<< Não definido >>"_s, u"1 - Simples Nacional"_s, u"2 - Simples Nacional - Excesso"_s,
                               u"3 - Lucro Presumido"_s, u"4 - Lucro Real"_s});
        legenda(LblStatusBcGrupo, u"Compõe frete na base ICMS?"_s);
        LblStatusBcGrupo->move(6000 / 15, LblStatusBcGrupo->y());
        CboStsBanco->move(6000 / 15, CboStsBanco->y());
        Preenche(CboStsBanco, NaoSim);
        legenda(lblSiglaEspecialidade, u"Gera imposto retido?"_s);
        lblSiglaEspecialidade->move(10200 / 15, lblSiglaEspecialidade->y());
        // Into the entry frame, under its caption.
        CBO_STS->setParent(Frame1);
        // setParent leaves CBO_STS hidden, so the mostra call below is what brings it back.
        CBO_STS->move(10200 / 15, 210 / 15);
        Preenche(CBO_STS, NaoSim);
        mostra({LBL_TP_FORN, CBO_TP_FORN, LblStatusBcGrupo, CboStsBanco, lblSiglaEspecialidade, CBO_STS});
    } else if (extras("GLB_ESPECIALIDADES")) {
        legenda(lblSiglaEspecialidade, u"Sigla especialidade"_s);
        // Moved to the first extras column, since the status and quantity boxes there stay hidden
        // for this table.
        lblSiglaEspecialidade->move(960 / 15, lblSiglaEspecialidade->y());
        txtSiglaEspecialidade->move(960 / 15, txtSiglaEspecialidade->y());
        txtSiglaEspecialidade->clear();
        mostra({lblSiglaEspecialidade, txtSiglaEspecialidade});
    }
}

void GLB_COMUM::CarregaRegistros()
{
    int linhas = 0;
    // Empties the grid before the query; LimpaGrid takes the row counter by reference.
    LimpaGrid(*MSHFlexGridRegistros, linhas);
    EstadoCore& e = EstadoDoCore();
    // The three regime columns are read and shown only for PRC_REGIAO_FISCAL without a company
    // column.
    const bool regiao = cfg_.SemEmpresa != 0 && extras("PRC_REGIAO_FISCAL");
    // The statement is built in the shared state's UltimoSql, so the shared state keeps the last
    // statement run.
    QString& sql = e.UltimoSql;
    // With SemEmpresa 0, rows are filtered by the current company, for example "... FROM BC_BANCO
    // WHERE CD_EMP =3", and the grid header is left as it was.
    if (cfg_.SemEmpresa == 0) {
        sql = u"SELECT "_s + cfg_.CampoCodigo + u","_s + cfg_.CampoDescricao + u" FROM "_s + cfg_.TabelaCadastro
              + u" WHERE CD_EMP ="_s + QString::number(e.EmpresaAtual);
    } else if (regiao) {
        sql = u"SELECT "_s + cfg_.CampoCodigo + u","_s + cfg_.CampoDescricao + u", "_s
              + dialeto::SubstituiNulo(e.TipoBanco, u"TIPO_REGIME_EMPRESA"_s, u"0"_s)
              + u"TP_REGIME, FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO"_s + u" FROM "_s + cfg_.TabelaCadastro;
        MSHFlexGridRegistros->SetFormatString(u"Código |< Descrição"_s + QString(112, u' ')
                                              + u"|< Regime Tributário |< Compõe frete na base ICMS? |< Gera imposto retido?"_s
                                              + QString(27, u' '));
    } else {
        sql = u"SELECT "_s + cfg_.CampoCodigo + u","_s + cfg_.CampoDescricao + u" FROM "_s + cfg_.TabelaCadastro;
        // The description header is padded with 244 blanks when there are extras and 248 without;
        // the constructor uses 244.
        MSHFlexGridRegistros->SetFormatString(u"Código |< Descrição"_s + QString(cfg_.CamposExtras ? 244 : 248, u' '));
    }
    // Ordered by description, so grid rows follow the name, not the code: code 1 "Zeta" and code 2
    // "Alfa" show Alfa first.
    sql += u" ORDER BY "_s + cfg_.CampoDescricao;
    if (RsCadastro.State() == ado::adStateOpen)
        RsCadastro.Close();   // the save's checks leave it open
    // Read past the data layer: a connection refused in this command was told
    // already, so the read fails as the data layer's do, without a box.
    FalhaSeRecusadaNoComando();
    RsCadastro.Open(sql, *e.ConexaoBanco);
    // An empty result leaves the grid as LimpaGrid left it and skips the row removal and the
    // colouring.
    if (RsCadastro.RecordCount() > 0) {
        static const QStringList regimes = {u"Não definido"_s, u"Simples Nacional"_s, u"Simples Nacional - Excesso"_s,
                                            u"Lucro Presumido"_s, u"Lucro Real"_s};
        const auto simNao = [](const QVariant& v) {
            const QString t = Texto(v).trimmed();
            return t == u"0"_s ? u"Não"_s : t == u"1"_s ? u"Sim"_s : QString();
        };
        const QString formato = formatoCodigo();
        // Redraw is off while the rows are added and back on before ColoreGrid.
        MSHFlexGridRegistros->SetRedraw(false);
        for (RsCadastro.MoveFirst(); !RsCadastro.Eof(); RsCadastro.MoveNext()) {
            // The code is formatted with the mask and the description follows after a tab; each
            // tab starts the next column of AddItem.
            QString linha = Formata(RsCadastro.Fields(0).Value(), formato) + u'\t' + Texto(RsCadastro.Fields(1).Value());
            if (regiao) {
                const QString regime = Texto(RsCadastro.Fields(2).Value()).trimmed();
                bool ok = false;
                // A regime of "3" shows Lucro Presumido, while "7", "-1" or a text that is no
                // number shows an empty cell.
                const int n = regime.toInt(&ok);
                // An unknown regime shows nothing rather than the row above's.
                linha += u'\t' + (ok && n >= 0 && n < regimes.size() ? regimes[n] : QString());
                // The flags show Sim for "1", Não for "0" and nothing for any other value or Null.
                linha += u'\t' + simNao(RsCadastro.Fields(3).Value());
                linha += u'\t' + simNao(RsCadastro.Fields(4).Value());
            }
            MSHFlexGridRegistros->AddItem(linha);
        }
        MSHFlexGridRegistros->RemoveItem(1);
        MSHFlexGridRegistros->SetRedraw(true);
        ColoreGrid(*MSHFlexGridRegistros, 0, 1, -1);
    }
    // Closed after reading, so the recordset is not held open into the next lookup.
    if (RsCadastro.State() == ado::adStateOpen)
        RsCadastro.Close();
}

QString GLB_COMUM::literalCodigo() const
{
    // A text code becomes a quoted SQL literal of its cleaned text and a numeric one its plain
    // number, so a numeric box showing "0012" is sent as 12.
    return textoCodigo() ? dialeto::TextoSql(CampoLimpo(MSK_CD->text())) : Numero(MSK_CD->text());
}

void GLB_COMUM::BuscaCodigo()
{
    const TrabalhoDoForm trabalho(this);
    // Normalises the box before the query: text codes go to upper case and numeric ones through
    // Formata with the mask.
    if (textoCodigo())
        MSK_CD->setText(MSK_CD->text().toUpper());
    else
        MSK_CD->setText(Formata(MSK_CD->text(), formatoCodigo()));
    const QString base = cfg_.CampoCodigo + u","_s + cfg_.CampoDescricao;
    QString campos = base;
    // Each table with extras reads its own columns beside the code and description; only the first
    // matching name counts.
    if (extras("GLB_ESPECIALIDADES"))
        campos = u"CD_ESPECIALIDADE,"_s + base + u",SIGLA "_s;
    else if (extras("PG_TP_FORN"))
        campos = u"tp_forn,"_s + base;
    else if (extras("BC_BANCO"))
        campos = u"STS_BANCO,"_s + base + u" ,QTD_NF_IMPRESSAO_BOLETO"_s;
    else if (extras("PRC_GRP_ECON"))
        campos = u"STS_GRP_ECON,"_s + base;
    else if (extras("EST_ARV_MERC_PAPEL"))
        campos = u"TP_PAPEL,"_s + base;
    else if (extras("PRC_REGIAO_FISCAL"))
        campos = u"TIPO_REGIME_EMPRESA,"_s + base + u", FLAG_FRETE_BASE_ICMS, FLAG_GERAR_IMPOSTO_RETIDO"_s;
    // The company condition of the grid, so that another company's row of the
    // same code is never loaded.
    QString condicao = cfg_.CampoCodigo + u" = "_s + literalCodigo();
    if (cfg_.SemEmpresa == 0)
        condicao = u"CD_EMP="_s + QString::number(EstadoDoCore().EmpresaAtual) + u" AND "_s + condicao;
    // Nothing found leaves the entries, state and tool bar as they were, and the typed code stays
    // for a new record.
    if (SelecionaRegistros(RsCadastro, cfg_.TabelaCadastro, campos, condicao)) {
        const auto campo = [this](const QString& nome) { return RsCadastro.Fields(nome).Value(); };
        MSK_CD->setText(Texto(campo(cfg_.CampoCodigo)));
        TXT_DS->setText(Texto(campo(cfg_.CampoDescricao)));
        // Cleared before the lists are set, so a value kept for one record never reaches another
        // record's save.
        naoMostrados_.clear();
        const auto escolhe = [this](QComboBox* lista, const QVariant& valor) {
            // A hidden list takes nothing, so only the extras that preparaExtras showed are
            // loaded.
            if (lista->isHidden())
                return;
            const int posicao = Posicao(valor);
            lista->setCurrentIndex(posicao);
            // A value the list has no line for shows no choice and is saved back as stored.
            if (posicao < 0 || posicao >= lista->count()) {
                // For example, STS_BANCO 5 against the two Status lines selects no line and keeps
                // "5" in naoMostrados_, which preparaGravacao writes back while the list stays
                // unselected.
                lista->setCurrentIndex(-1);
                naoMostrados_.insert(lista, Numero(Texto(valor)));
            }
        };
        if (extras("PG_TP_FORN"))
            escolhe(CBO_TP_FORN, campo(u"TP_FORN"_s));
        else if (extras("BC_BANCO")) {
            escolhe(CboStsBanco, campo(u"STS_BANCO"_s));
            if (!txtQtdNfImpressaoBoleto->isHidden())
                txtQtdNfImpressaoBoleto->setText(Texto(campo(u"QTD_NF_IMPRESSAO_BOLETO"_s)));
        } else if (extras("PRC_GRP_ECON"))
            escolhe(CboStsBanco, campo(u"STS_GRP_ECON"_s));
        else if (extras("EST_ARV_MERC_PAPEL"))
            escolhe(CBO_TP_FORN, campo(u"TP_PAPEL"_s));
        else if (extras("PRC_REGIAO_FISCAL")) {
            escolhe(CBO_TP_FORN, campo(u"TIPO_REGIME_EMPRESA"_s));
            escolhe(CboStsBanco, campo(u"FLAG_FRETE_BASE_ICMS"_s));
            escolhe(CBO_STS, campo(u"FLAG_GERAR_IMPOSTO_RETIDO"_s));
        } else if (extras("GLB_ESPECIALIDADES")) {
            if (!txtSiglaEspecialidade->isHidden())
                txtSiglaEspecialidade->setText(Texto(campo(u"SIGLA"_s)));
        }
        // A found record opens the frame and grid for editing; state 4 makes Acao_momento save and
        // makes closeEvent ask before closing.
        Libera_Frm();
        EstadoTela = 4;
        AtualizaBarraFerramentas(4, 0);
    }
    if (RsCadastro.State() == ado::adStateOpen)
        RsCadastro.Close();
}

void GLB_COMUM::Acao_momento()
{
    const TrabalhoDoForm trabalho(this);
    // From rest it opens a new entry. Focus goes to the code for text codes, which the user types,
    // or to the description otherwise, since a numeric code of 0 is drawn from the sequence on
    // save.
    if (EstadoTela == 1) {
        EstadoTela = 2;
        Libera_Frm();
        PoeFoco(textoCodigo() ? static_cast<QWidget*>(MSK_CD) : TXT_DS);
    } else if (EstadoTela == 2 || EstadoTela == 4) {
        // States 2 and 4 check and save the entries; a save that runs ends in Limpar, back in
        // state 1.
        Valida();
    } else {
        // Any other state, such as 0 after closing, returns to rest.
        EstadoTela = 1;
    }
    // The tool bar follows whatever state the branch left, including Limpar's 1 after a save.
    AtualizaBarraFerramentas(EstadoTela, 0);
}

void GLB_COMUM::CopiaGrid()
{
    QString texto;
    GradeFlex& g = *MSHFlexGridRegistros;
    // Every row from 0 becomes one tab-separated line ending in CR LF, the form a spreadsheet
    // paste reads.
    for (int r = 0; r < g.Rows(); ++r) {
        QString linha;
        for (int c = 0; c < g.Cols(); ++c) {
            // A tab is added only once the line holds something other than blanks, so leading
            // empty cells vanish: cells "", "", "X" give "X", while "A", "", "B" give "A", two
            // tabs, "B".
            if (!linha.trimmed().isEmpty())
                linha += u'\t';
            linha += g.TextMatrix(r, c);
        }
        texto += linha + u"\r\n"_s;
    }
    // The clipboard is emptied before the text is set.
    PassaPorCima([&] {
        LimpaAreaTransferencia();
        DefineTextoAreaTransferencia(texto);
    });
    MsgInformacao(u"Os dados foram copiados para memória ! Você já pode descarregar no Excel !"_s);
}

void GLB_COMUM::Pesquisar()
{
    MsgInformacao(u"O Formulário Cadastro "_s + cfg_.TituloCadastro + u", já possui pesquisa"_s
                  + u" interna na parte inferior do formulário, para alteração clique duplo na linha"_s
                  + u" correspondente a qual deseja alterar."_s);
    // The grid is the search, so focus goes there.
    PoeFoco(MSHFlexGridRegistros);
}

void GLB_COMUM::Fechar()
{
    FechaForm(*this);
}

void GLB_COMUM::Libera_Frm()
{
    // Enables the entry frame and the grid together; Desabilita_frm turns off only the frame.
    Frame1->setEnabled(true);
    MSHFlexGridRegistros->setEnabled(true);
}

void GLB_COMUM::Desabilita_frm()
{
    Frame1->setEnabled(false);
}

// Runs each time the MDI window is about to become active, so the shared tool bar shows this
// form's state again.
void GLB_COMUM::Ativa()
{
    // Connected as a member (a unique connection): its boundary is its own.
    LimiteDeErro([&] { AtualizaBarraFerramentas(EstadoTela, 0); });
}

void GLB_COMUM::EscolheLinha(int linha)
{
    // A row outside the grid is ignored; any row inside, row 0 included, puts its first cell into
    // the code box and runs the lookup.
    if (linha < 0 || linha >= MSHFlexGridRegistros->Rows())
        return;
    MSK_CD->setText(MSHFlexGridRegistros->TextMatrix(linha, 0));
    BuscaCodigo();
}

bool GLB_COMUM::eventFilter(QObject* alvo, QEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    bool resultado = false;
    LimiteDeErro([&] {
        resultado = [&]() -> bool {
            switch (evento->type()) {
            case QEvent::FocusIn:
                // Entering the code or description selects its text, so typing replaces it.
                if (alvo == MSK_CD || alvo == TXT_DS)
                    SelecionaTexto(static_cast<QWidget*>(alvo));
                break;
            case QEvent::FocusOut:
                // Leaving the code box looks the code up, so a typed code loads its record without
                // another key.
                if (alvo == MSK_CD)
                    PassaPorCima([this] { BuscaCodigo(); });
                break;
            case QEvent::KeyPress:
                if (alvo == MSHFlexGridRegistros && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space) {
                    // Pending events run before the current row is read, and returning true keeps
                    // the Space from reaching the grid.
                    QCoreApplication::processEvents();
                    EscolheLinha(MSHFlexGridRegistros->currentRow());
                    return true;
                }
                break;
            case QEvent::ParentChange:
                // Each move into an MDI window hooks that window's activation to Ativa;
                // UniqueConnection keeps repeated changes from calling Ativa more than once.
                if (alvo == this)
                    if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()))
                        connect(janela, &QMdiSubWindow::aboutToActivate, this, &GLB_COMUM::Ativa, Qt::UniqueConnection);
                break;
            default: break;
            }
            // Every other event goes on unchanged; if LimiteDeErro caught an error, resultado
            // stays false and the event also goes on.
            return QWidget::eventFilter(alvo, evento);
        }();
    });
    return resultado;
}

void GLB_COMUM::closeEvent(QCloseEvent* evento)
{
    // No exception of ours leaves an event handler (core/trata_erro.h).
    LimiteDeErro([&] {
        // Only an entry being typed (2) or a loaded record (4) asks; any answer other than Sim
        // keeps the form open and its state.
        if (EstadoTela == 2 || EstadoTela == 4) {
            if (MsgPergunta(u"Registro não foi Salvo Deseja Realmente Sair?"_s, 0) != respostas::Sim) {
                evento->ignore();
                return;
            }
        } else {
            QCoreApplication::processEvents();
        }
        // Once the close is accepted, the form is at state 0 and the tool bar shows state 0.
        EstadoTela = 0;
        AtualizaBarraFerramentas(0, 0);
        evento->accept();
    });
}

// ---- Check, save and delete ------------------------------------------------

void GLB_COMUM::Valida()
{
    if (cfg_.TabelaCadastro == u"BC_BANCO"_s) {
        // Quantities down to -1 pass, and a lower one is set to 0, with the message only when the
        // boleto parameter is on; for example, -3 becomes 0 and the save goes on.
        if (ValorNumerico(txtQtdNfImpressaoBoleto->text()) < -1) {
            txtQtdNfImpressaoBoleto->setText(u"0"_s);
            const QString flag = BuscaParametro(u"GLB_COMUM"_s, u"FLAG_IMPRIMIR_NF_BOLETO"_s);
            if (EhNumerico(flag) && ParaDouble(flag) != 0)
                MsgInformacao(u"Por padrão a quantidade minima de notas fiscais a serem impressas no boleto é de 0(zero)."_s);
        }
    }
    static const struct {
        const char* tabela;
        const char* codigo;
        const char* descricao;
    } ecommerce[] = {
        {"EST_PROD_DEPARTAMENTO_ECOMMERCE", "CD_DPTO", "DS_DPTO"},
        {"EST_PROD_CATEGORIA_ECOMMERCE", "CD_CATEG", "DS_CATEG"},
        {"EST_PROD_SUB_CATEGORIA_ECOMMERCE", "CD_SUB_CATEG", "DS_SUB_CATEG"},
    };
    // For the three e-commerce tables, a description used by another code stops the save: typing
    // "Moda" under code 0 while code 7 has it shows code 7 and returns. A match with the same code
    // passes, so saving a record unchanged is allowed.
    for (const auto& t : ecommerce) {
        if (cfg_.TabelaCadastro != QLatin1String(t.tabela))
            continue;
        if (SelecionaRegistros(RsCadastro, cfg_.TabelaCadastro, QLatin1String(t.codigo),
                               QLatin1String(t.descricao) + u" = "_s + dialeto::TextoSql(CampoLimpo(TXT_DS->text())))) {
            const QString codigo = Texto(RsCadastro.Fields(0).Value());
            if (ValorNumerico(codigo) != ValorNumerico(MSK_CD->text())) {
                MsgInformacao(u"Descrição já existente no cadastro de código: "_s + codigo + u"."_s);
                return;
            }
        }
    }
    const QString artigo = cfg_.ArtigoItem;
    // The message is built from the article, so article "o" and item "Banco" give "Nome do Banco
    // inválido".
    if (TXT_DS->text().isEmpty()) {
        MsgInconsistencia(u"Nome d"_s + artigo + u" "_s + cfg_.NomeItem + u" inválid"_s + artigo);
        PoeFoco(TXT_DS);
        return;
    }
    // A text code whose number reads 0 is refused; a numeric code of 0 passes, since Gravar draws
    // the next one from the sequence.
    if (textoCodigo() && ValorNumerico(MSK_CD->text()) == 0) {
        MsgInconsistencia(u"Código d"_s + artigo + u" "_s + cfg_.NomeItem + u" inválid"_s + artigo);
        PoeFoco(MSK_CD);
        return;
    }
    Gravar();
}

QString GLB_COMUM::condicaoChave() const
{
    // A text code is matched on its text: "0012" and "12A" are codes of their own.
    QString c = cfg_.CampoCodigo + u"= "_s + literalCodigo();
    // Company-bound tables add the current company, for example "CD_EMP=3 AND CD_BANCO= 12".
    if (cfg_.SemEmpresa == 0)
        c = u"CD_EMP="_s + QString::number(EstadoDoCore().EmpresaAtual) + u" AND "_s + c;
    return c;
}

void GLB_COMUM::preparaGravacao(bool inclusao)
{
    // Builds parallel field and value lists in the shared state, where Gravar reads them for
    // InsereRegistro or AlteraRegistro; each value is already an SQL literal.
    EstadoCore& e = EstadoDoCore();
    QVariantList campos, valores;
    const auto poe = [&](const QString& campo, const QString& valor) {
        campos.append(campo);
        valores.append(valor);
    };
    // A list showing no choice that holds a stored value gives that value back. Any other list
    // gives its position, which is -1 when nothing is selected and nothing was stored.
    const auto indice = [this](QComboBox* lista) {
        return lista->currentIndex() < 0 && naoMostrados_.contains(lista) ? naoMostrados_.value(lista)
                                                                          : QString::number(lista->currentIndex());
    };
    const QString dataAtual = FormataDataBanco();
    const bool semEmpresa = cfg_.SemEmpresa != 0;
    // Only an insert writes the key, CD_EMP when the table is company-bound plus the code; an
    // update leaves both to the condition.
    if (inclusao) {
        if (!semEmpresa)
            poe(u"CD_EMP"_s, QString::number(e.EmpresaAtual));
        poe(cfg_.CampoCodigo, literalCodigo());
    }
    // A pasted text keeps no control character (TAB, ESC, CR LF): each is stored
    // as a blank, as the files write it, so that the grid and its copy show it whole.
    poe(cfg_.CampoDescricao, dialeto::TextoSql(CampoLimpo(TXT_DS->text())));
    if (!cfg_.CamposExtras) {
        // This table alone, on insert, records the user, the date and a zero FLAG_PRECO_GRATUITO.
        if (inclusao && semEmpresa && cfg_.TabelaCadastro == u"EST_PROD_PRECO_DESC_CLAS_CLIENTE"_s) {
            poe(u"CD_USU"_s, QString::number(e.UsuarioAtual));
            poe(u"DT_CAD"_s, dataAtual);
            poe(u"FLAG_PRECO_GRATUITO"_s, u"0"_s);
        }
    } else if (extras("PG_TP_FORN")) {
        // The code is the first character of the line, so "7 - Não Definido" saves 7; the field
        // name differs between insert and update only in letter case.
        poe(inclusao ? u"Tp_Forn"_s : u"TP_FORN"_s,
            CBO_TP_FORN->currentIndex() < 0 && naoMostrados_.contains(CBO_TP_FORN)
                ? naoMostrados_.value(CBO_TP_FORN)
                : Numero(CBO_TP_FORN->currentText().left(1)));
    } else if (extras("BC_BANCO")) {
        poe(u"STS_BANCO"_s, indice(CboStsBanco));
        poe(u"QTD_NF_IMPRESSAO_BOLETO"_s, Numero(txtQtdNfImpressaoBoleto->text()));
    } else if (extras("PRC_GRP_ECON")) {
        poe(u"STS_GRP_ECON"_s, indice(CboStsBanco));
    } else if (extras("EST_ARV_MERC_PAPEL")) {
        poe(u"TP_PAPEL"_s, indice(CBO_TP_FORN));
    } else if (extras("PRC_REGIAO_FISCAL") && semEmpresa) {
        poe(u"TIPO_REGIME_EMPRESA"_s, indice(CBO_TP_FORN));
        poe(u"FLAG_FRETE_BASE_ICMS"_s, indice(CboStsBanco));
        poe(u"FLAG_GERAR_IMPOSTO_RETIDO"_s, indice(CBO_STS));
    } else if (extras("GLB_ESPECIALIDADES") && semEmpresa) {
        poe(u"SIGLA"_s, dialeto::TextoSql(CampoLimpo(txtSiglaEspecialidade->text())));
        // An insert stamps DT_CAD and an update DT_ULT_ALT, both with FormataDataBanco's date.
        poe(inclusao ? u"DT_CAD"_s : u"DT_ULT_ALT"_s, dataAtual);
    }
    // Any other configuration writes the code and the description alone.
    e.CamposGravacao = campos;
    e.ValoresGravacao = valores;
}

void GLB_COMUM::protegido(const std::function<void()>& passos)
{
    // The steps let the message loop run: a close meanwhile waits for their end.
    const TrabalhoDoForm trabalho(this);
    PassaPorCima(passos, [this] {
        // The form keeps its state and entries; the open transaction is undone.
        const Erro erro = ErroAtual();
        AtualizaBarraFerramentas(EstadoTela, 0);
        // The transaction is undone only when one is open, so an error before BeginTrans rolls
        // nothing back.
        TrataErro(erro, {.desfazTransacao = EstadoDoCore().ConexaoBanco->NivelTransacao() > 0, .tela = QString()});
    });
}

void GLB_COMUM::Gravar()
{
    // A No leaves the form, its state and its entries untouched.
    if (MsgPergunta(u"Deseja salvar o registro atual?"_s, 0) != respostas::Sim)
        return;
    EstadoCore& e = EstadoDoCore();
    protegido([&] {
        QCoreApplication::processEvents();
        CursorAmpulheta();
        // The tool bar shows state 0 while the save runs and EstadoTela's state once it ends.
        AtualizaBarraFerramentas(0, 0);
        QCoreApplication::processEvents();
        // Refused: the user was told; nothing else is said.
        if (!ReabreConexaoSeCaiu())
            ConexaoRecusada();
        e.ConexaoBanco->BeginTrans();
        // Only a numeric code left at 0 is replaced by the next number of the table's sequence; a
        // code the user typed is kept.
        const auto novoCodigo = [&] {
            if (!textoCodigo() && ParaDouble(MSK_CD->text()) == 0)
                MSK_CD->setText(ProximaSequencia(cfg_.TabelaCadastro, cfg_.CampoCodigo, QString(), 0, 0));
        };
        novoCodigo();
        // The key condition uses the code after that replacement, so a new record is looked up by
        // its drawn number.
        e.CondicaoPesquisa = condicaoChave();
        bool gravou = false;
        if (!SelecionaRegistros(RsCadastro, cfg_.TabelaCadastro, u"*"_s, e.CondicaoPesquisa, QString(), 0, 0, QString(), 0)) {
            // Called again before the insert, it changes nothing unless the code is still 0.
            novoCodigo();
            preparaGravacao(true);
            gravou = InsereRegistro(cfg_.TabelaCadastro, e.CamposGravacao, e.ValoresGravacao, cfg_.MantemCaixa ? 1 : 0, 0, QString());
        } else {
            preparaGravacao(false);
            // Built again from the same box, this condition equals the one used for the select.
            e.CondicaoPesquisa = condicaoChave();
            long alterados = 0;
            gravou = AlteraRegistro(cfg_.TabelaCadastro, e.CamposGravacao, e.ValoresGravacao, e.CondicaoPesquisa,
                                    &alterados, 0, cfg_.MantemCaixa ? 1 : 0);
        }
        if (gravou) {
            e.ConexaoBanco->CommitTrans();
        } else {
            e.ConexaoBanco->RollbackTrans();
            MsgInformacao(u"Gravação de registro não concluída!"_s);
        }
        // Either way the form returns to rest and the grid reloads, so a failed save also clears
        // the entries.
        Limpar();
        AtualizaBarraFerramentas(EstadoTela, 0);
        CursorNormal();
    });
}

void GLB_COMUM::Excluir()
{
    const TrabalhoDoForm trabalho(this);
    // A No clears the form rather than keeping the loaded record.
    if (MsgPergunta(u"Confirma exclusão d"_s + cfg_.ArtigoItem + u" "_s + cfg_.NomeItem + u"?"_s, 0) != respostas::Sim) {
        Limpar();
        return;
    }
    EstadoCore& e = EstadoDoCore();
    protegido([&] {
        CursorAmpulheta();
        AtualizaBarraFerramentas(0, 0);
        QCoreApplication::processEvents();
        // Refused: the user was told; nothing else is said.
        if (!ReabreConexaoSeCaiu())
            ConexaoRecusada();
        e.ConexaoBanco->BeginTrans();
        const bool prateleira = cfg_.TabelaCadastro == u"EST_PROD_PRT"_s;
        // Shelves and drawers are first checked for use, always within the current company. Each
        // link that matches adds its CD_EMP, so company 3 with shelf 15 linked only in
        // EST_PROD_CPL sums 3 + 0 + 0, and the shelf is in use.
        if (prateleira || cfg_.TabelaCadastro == u"EST_PROD_GVT"_s) {
            const QString c = Numero(MSK_CD->text());
            const QString emp = QString::number(e.EmpresaAtual);
            const auto nulo = [&](const QString& x) { return dialeto::SubstituiNulo(e.TipoBanco, x, u"0"_s); };
            if (prateleira) {
                e.CamposPesquisa = u" TOP 1 A.CD_PRT"_s;
                e.TabelaPesquisa = u" EST_PROD_PRT A LEFT JOIN EST_PROD_CPL B ON"_s + u" A.CD_EMP=B.CD_EMP AND"_s
                                   + u" A.CD_PRT=B.PRAT"_s + u" LEFT JOIN EST_PROD_PRT_PRC_FILIAL C ON"_s
                                   + u" C.CD_EMP=A.CD_EMP AND"_s + u" C.CD_PRT=A.CD_PRT"_s
                                   + u" LEFT JOIN EST_PROD_PRT_GRP_RESSUPRIMENTO_CPL D ON"_s + u" D.CD_EMP=A.CD_EMP AND"_s
                                   + u" D.CD_PRT=A.CD_PRT"_s;
                e.CondicaoPesquisa = u" A.CD_EMP ="_s + emp + u" AND ("_s + nulo(u"B.CD_EMP"_s) + u" + "_s
                                     + nulo(u"C.CD_EMP"_s) + u" + "_s + nulo(u"D.CD_EMP"_s) + u") > 0"_s
                                     + u" AND A.CD_PRT = "_s + c;
            } else {
                e.CamposPesquisa = u" TOP 1 A.CD_GVT"_s;
                e.TabelaPesquisa = u" EST_PROD_GVT A LEFT JOIN EST_PROD_CPL B ON"_s + u" A.CD_EMP=B.CD_EMP AND"_s
                                   + u" A.CD_GVT=B.GAV"_s + u" LEFT JOIN EST_PROD_GVT_PRC_FILIAL C ON"_s
                                   + u" C.CD_EMP=A.CD_EMP AND"_s + u" C.CD_GVT=A.CD_GVT"_s;
                e.CondicaoPesquisa = u" A.CD_EMP ="_s + emp + u" AND ("_s + nulo(u"B.CD_EMP"_s) + u" + "_s
                                     + nulo(u"C.CD_EMP"_s) + u") > 0"_s + u" AND A.CD_GVT = "_s + c;
            }
            if (SelecionaRegistros(RsCadastro, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, QString(), 0, 0,
                                   QString(), 0)) {
                // Nothing written: the transaction ends before the box waits for the user.
                e.ConexaoBanco->CommitTrans();
                MsgInconsistencia(u"Não foi possivel excluir o registro. Registro em uso, para prosseguir com a exclusão,"
                                  u" revise os produtos vinculados."_s);
                CursorNormal();
                Limpar();
                return;
            }
        }
        // The delete condition follows condicaoChave, but takes the company part from
        // CondicaoEmpresa.
        e.CondicaoPesquisa = cfg_.CampoCodigo + u" = "_s + literalCodigo();
        if (cfg_.SemEmpresa == 0)
            e.CondicaoPesquisa = CondicaoEmpresa() + u" AND "_s + e.CondicaoPesquisa;
        int16_t retorno = 1;
        // On success the form returns to rest; on failure the transaction is rolled back and the
        // loaded record stays in the entries.
        if (ExcluiRegistro(cfg_.TabelaCadastro, e.CondicaoPesquisa, &retorno, 0)) {
            e.ConexaoBanco->CommitTrans();
            Limpar();
        } else {
            e.ConexaoBanco->RollbackTrans();
            MsgTransacaoNaoEfetuada();
        }
        AtualizaBarraFerramentas(EstadoTela, 0);
        CursorNormal();
    });
}

} // namespace kadrel
