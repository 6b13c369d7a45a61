// Tabs 9 "Fornecedores", 6 "Clientes" and 3 "Adm. de cartão": the ledger
// account of each supplier and client, and the two accounts of each client
// that stands for a card administrator.
#include "accounting_config/ctb_conf.h"
#include "accounting_config/valores_config.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/execucao.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/planilha.h"
#include "platform/texto.h"
#include "platform/valor.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "shell/execucao_form.h"
#include "shell/controles.h"
#include "shell/database_export.h"
#include "shell/estado.h"
#include "shell/pesquisa.h"
#include "shell/progresso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <functional>

#include "accounting_config/disposicao.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

// GotFocus selects the whole text, KeyPress lets only numeric keys through
// and LostFocus runs the box's own handling.
class EventosCaixa : public QObject {
public:
    // Becomes the box's child and filter, so it is destroyed with the box. An empty `aoSair` runs
    // nothing on FocusOut.
    EventosCaixa(QLineEdit* caixa, int somenteDigitos, std::function<void()> aoSair = {})
        : QObject(caixa), somenteDigitos_(somenteDigitos), aoSair_(std::move(aoSair))
    {
        caixa->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // No exception of ours leaves an event handler (core/trata_erro.h).
        bool resultado = false;
        LimiteDeErro([&] {
            resultado = [&]() -> bool {
                auto* caixa = static_cast<QLineEdit*>(alvo);
                switch (evento->type()) {
                case QEvent::FocusIn: SelecionaTexto(caixa); break;
                case QEvent::FocusOut: {
                    // Switching windows or opening a menu is not leaving the box.
                    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
                    if (aoSair_ && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                        aoSair_();
                    break;
                }
                case QEvent::KeyPress: {
                    // -1 lets every key through unchecked; any other value is passed to
                    // ValidaTeclaNumerica as its digits-only flag.
                    if (somenteDigitos_ < 0)
                        break;
                    auto* tecla = static_cast<QKeyEvent*>(evento);
                    const QString t = tecla->text();
                    // Keys that carry no single character, and Ctrl or Alt shortcuts, reach the
                    // box untouched.
                    if (t.size() != 1 || (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                        break;
                    int codigo = t.at(0).unicode();
                    // Control characters other than backspace (8) are not checked, so Enter or Tab
                    // still reach the box. Backspace and printable characters are checked.
                    if (codigo < 32 && codigo != 8)
                        break;
                    ValidaTeclaNumerica(codigo, somenteDigitos_);
                    // ValidaTeclaNumerica sets the code to 0 for a refused key. Returning true
                    // then drops the event, so the character never reaches the box.
                    if (codigo == 0)
                        return true;
                    break;
                }
                default: break;
                }
                return false;
            }();
        });
        return resultado;
    }

private:
    int somenteDigitos_;   // -1: every key
    std::function<void()> aoSair_;
};


// A code typed by the user as it goes into SQL: its leading number (Val),
// never the text itself.
qint64 codigoDe(const QString& texto) { return qint64(ValorNumerico(texto)); }

// The reduced account of a grid or box as an SQL value: a whole number, or
// the error the database would have raised for anything else.
QString reduzidaSql(const QString& texto)
{
    // The whole trimmed text must be an integer. For example, " 0012 " gives 12, while an empty
    // box, "12.5" or "12a" throws a database error naming the text.
    const QString t = texto.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw Erro(erros::BancoDados, CTB_CONF::FonteErro, QStringLiteral("Conta reduzida inválida: ") + t);
    return QString::number(n);
}

// Throws and never returns, so a failed check ends the save with its message.
void falhaValidacao(const QString& mensagem) { throw Erro(erros::BancoDados, CTB_CONF::FonteErro, mensagem); }

// Step 1 of the account grids: the list's rows into the array, code with
// leading zeros, name, reduced account (empty when 0), account code trimmed.
void preencheVetor(GradeVetor& grade, VetorGrade& vetor, ado::Recordset& rs, const QString& campoCodigo,
                   const QString& campoNome, QProgressBar* barra)
{
    int colunas = 0;
    // The array gets ten rows beyond the listed ones. The bar's range is the record count, and
    // each filled row moves the bar to that row's number.
    AssociaVetorGrid(grade, vetor, qint32(rs.RecordCount()) + 10, colunas, -1);
    // The bar is the run's from here: set at the pace like its values.
    progresso::Faixa(barra, 0, int(rs.RecordCount()));
    rs.MoveFirst();
    // Row r takes the r-th record. With 3 records, rows 1 to 3 are filled and the bar ends at 3.
    for (int r = 1; !rs.Eof(); ++r, rs.MoveNext()) {
        const QVariant codigo = rs.Fields(campoCodigo).Value();
        // A code of 42 shows as 000042; an empty or null code leaves the cell empty.
        vetor.SetValue(r, 1, (EhVazio(codigo) || EhNulo(codigo)) ? QString() : Formata(codigo, QStringLiteral("000000")));
        vetor.SetValue(r, 2, TextoCampo(rs, campoNome));
        const QVariant red = rs.Fields(QStringLiteral("CD_CTB_CNT_RED")).Value();
        // A reduced account of 0 shows as an empty cell. 0 is what the listings give a party with
        // no stored account.
        vetor.SetValue(r, 3, (EhVazio(red) || EhNulo(red) || ParaDouble(red) == 0) ? QString() : red.toString());
        vetor.SetValue(r, 4, TextoCampo(rs, QStringLiteral("CD_CTB_CNT")).trimmed());
        progresso::Valor(barra, r);
        // Pending events run once per row, so the bar is redrawn during a long list.
        DeixaEventosRodaremNaVez(&grade);
    }
}

// Step 2: the boxes' values into columns 3 and 4 of every row with a code.
void aplicaVetor(QWidget* form, GradeVetor& grade, VetorGrade& vetor, const QString& reduzida, const QString& conta,
                 QProgressBar* barra)
{
    const TrabalhoDoForm trabalho(form);
    CursorAmpulheta();
    const FormDesabilitado desabilitado(form);
    // Puts the bar back to 0 and the normal pointer on every way out, including an exception from
    // the loop.
    struct Volta {
        QProgressBar* b;
        ~Volta()
        {
            progresso::Valor(b, 0);
            CursorNormal();
        }
    } volta{barra};
    AtualizaCelulaGrid(grade);
    const int ultima = vetor.UpperBound(1);
    progresso::Faixa(barra, 0, std::max(ultima, 0));
    // Each row with a non-zero code gets both boxes' texts as they stand, empty ones included. So
    // applying empty boxes clears the accounts of every listed row. Rows without a code only
    // advance the bar.
    for (int r = 1; r <= ultima; ++r) {
        if (ValorNumerico(Celula(vetor, r, 1)) != 0) {
            vetor.SetValue(r, 3, reduzida);
            vetor.SetValue(r, 4, conta);
        }
        progresso::Valor(barra, r);
        DeixaEventosRodaremNaVez(form);
    }
    grade.Refresh();
}

// Errors of the list commands: the dialog offering Cancelar (and Repetir,
// which repeats nothing), then the form and the pointer back.
template <typename F>
void comandoLista(QWidget* form, F&& passo, bool repetir = false)
{
    const TrabalhoDoForm trabalho(form);
    // LimiteDeErro returns false when the step failed. The step's own lines that re-enable the
    // form and restore the pointer were skipped in that case, so that is done here.
    if (!LimiteDeErro(std::forward<F>(passo), {.repetir = repetir})) {
        form->setEnabled(true);
        CursorNormal();
    }
}

// The controls of the listing of tabs 9 and 6.
struct Listagem {
    QLineEdit* total;
    QProgressBar* barra;
    QPushButton* gravar;
    QPushButton* aplicar;
    GradeVetor* grade;
};

// The list command of tabs 9 and 6: total, bar and commands reset, the grids
// cleared, then the list; its commands come back when it ran.
void comandoListagem(CTB_CONF* form, const Listagem& l, const std::function<bool()>& lista)
{
    comandoLista(form, [&] {
        FormDesabilitado desabilitado(form);
        CursorAmpulheta();
        // Pending events run before the controls are reset, so the disabled form is drawn first.
        DeixaEventosRodarem(form);
        l.total->setText(QStringLiteral("0"));
        progresso::Valor(l.barra, 0);
        // Save and apply are turned off before listing and back on only when `lista` returns true.
        // A refused or failed listing therefore leaves them off.
        l.gravar->setEnabled(false);
        l.aplicar->setEnabled(false);
        form->LimparGrids();
        ReabreConexaoSeCaiu();
        if (lista()) {
            l.gravar->setEnabled(true);
            l.aplicar->setEnabled(true);
            l.grade->Refresh();
        }
        desabilitado.Reabilita();
        CursorNormal();
    });
}

// The end of a listing, failed or not: the rows counted shown, the bar back
// to 0, the grid's pending edit taken in.
struct FimListagem {
    QLineEdit* total;
    QProgressBar* barra;
    GradeVetor* grade;
    long linhas = 0;
    // Runs however the listing ends. A select that fails leaves `linhas` at 0, so the total shows
    // 0. The bar returns to 0, and a failing take-in of the grid's edit is passed over.
    ~FimListagem()
    {
        total->setText(Formata(qint64(linhas), QStringLiteral("###,###,##0")));
        progresso::Valor(barra, 0);
        PassaPorCima([&] { AtualizaCelulaGrid(*grade); });
    }
};

// The data of a client or supplier shown cleared, before a search or when none is found.
void limpaDados(std::initializer_list<QLabel*> rotulos, QLineEdit* conta, QLineEdit* reduzida)
{
    for (QLabel* l : rotulos)
        l->clear();
    conta->clear();
    reduzida->clear();
}

// The code the search window returned put into the box; false when none was chosen.
bool poeEscolhido(QLineEdit* caixa)
{
    const QVariant escolhido = estadoShell().RetornoPesquisa;
    // A null value, an empty value or an empty text all count as no choice, and the box keeps its
    // text.
    if (EhVazio(escolhido) || EhNulo(escolhido) || escolhido.toString().isEmpty())
        return false;
    caixa->setText(escolhido.toString());
    return true;
}

// The code typed in a search box: "0000" for an empty box; 0 when there is nothing to search.
qint64 codigoDaBusca(QLineEdit* caixa)
{
    // An empty box is shown as 0000, whose value 0 tells the caller there is nothing to look up.
    if (caixa->text().isEmpty())
        caixa->setText(QStringLiteral("0000"));
    return codigoDe(caixa->text());
}

} // namespace

// Sets up tabs 9, 6 and 3. It adds the buttons and check boxes the pages need, sets lengths and
// tips, and connects the handlers. The supplier's third-party box starts hidden.
void CTB_CONF::montaAbasContas()
{
    // Tab 9: suppliers.
    QWidget* s = SSTab_forn->Pagina(0);
    TXT_CD_FORN->setAlignment(Qt::AlignRight);
    TXT_CD_FORN->setToolTip(QStringLiteral("Código do fornecedor"));
    cmd_pesq_forn = disposicao::poe<QPushButton>(s, "cmd_pesq_forn", QStringLiteral("..."));
    cmd_pesq_forn->setToolTip(QStringLiteral("Pesquisa fornecedores"));
    TXT_CONTA_CONTABIL_FORN->setMaxLength(50);
    TXT_CONTA_CONTABIL_FORN->setToolTip(QStringLiteral("Código conta contábil fornecedor"));
    TXT_CONTA_REDUZIDA_FORN->setMaxLength(11);
    TXT_CONTA_REDUZIDA_FORN->setToolTip(QStringLiteral("Número conta reduzida do fornecedor"));
    ChkCodTerceiroArqTextoForInd = disposicao::poe<QCheckBox>(s, "ChkCodTerceiroArqTextoForInd",
                                                   QStringLiteral("Não enviar código de terceiro arquivo texto"));
    ChkCodTerceiroArqTextoForInd->setVisible(false);
    s = SSTab_forn->Pagina(1);
    CHK_TODOS_TP_FORN->setText(QStringLiteral("Selecionar todas"));
    LST_TP_FORN->setToolTip(QStringLiteral("Tipos de fornecedores cadastrados"));
    CHK_FornSemConta = disposicao::poe<QCheckBox>(s, "CHK_FornSemConta", QStringLiteral("Somente fornecedores sem conta contábil"));
    CHK_EXCEL->setText(QStringLiteral("Exporta lista de fornecedor para o excel"));
    TXT_NR_CNT_RED_FORN->setMaxLength(11);
    TXT_NR_CNT_RED_FORN->setToolTip(QStringLiteral("Número conta reduzida do fornecedor"));
    TXT_NR_CNT_FORN->setMaxLength(50);
    TXT_NR_CNT_FORN->setToolTip(QStringLiteral("Código da conta contábil do fornecedor"));
    CMD_FornAplicar->setToolTip(QStringLiteral("Replicar a conta para todos os fornecedores"));
    TDBGForn->setToolTip(QStringLiteral("Relação de fornecedores"));
    CMD_ListaForn = disposicao::poe<QPushButton>(s, "CMD_ListaForn", QStringLiteral("&Listar fornecedores"));
    TXT_TOT_FORN->setEnabled(false);
    TXT_TOT_FORN->setToolTip(QStringLiteral("Total de fornecedores listados"));
    // Opens the supplier tabs on their listing page.
    SSTab_forn->SetTab(1);

    // The supplier code box runs the look-up when it loses the focus, and a failing look-up is
    // passed over.
    new EventosCaixa(TXT_CD_FORN, 0, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { BuscaFornecedor(); });
    });
    // The two supplier account boxes accept every key (-1) but still select their text on entry.
    new EventosCaixa(TXT_CONTA_CONTABIL_FORN, -1);
    new EventosCaixa(TXT_CONTA_REDUZIDA_FORN, -1);
    Conecta(CHK_TODOS_TP_FORN, &QCheckBox::toggled, this,
            [this](bool marcado) { MarcaTodos(*LST_TP_FORN, marcado ? -1 : 0); });
    Conecta(CMD_ListaForn, &QPushButton::clicked, this, [this] { ClicaListarFornecedores(); });
    Conecta(CMD_FornAplicar, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaFornecedores(); }); });
    Conecta(cmd_pesq_forn, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { ClicaPesquisarFornecedor(); });
    });

    // Tab 6: clients.
    s = SSTabCliente->Pagina(0);
    TXT_CD_CLIENTE->setAlignment(Qt::AlignRight);
    TXT_CD_CLIENTE->setToolTip(QStringLiteral("Código do cliente"));
    CMD_LISTA_CLIENTE = disposicao::poe<QPushButton>(s, "CMD_LISTA_CLIENTE", QStringLiteral("..."));
    TXT_CONTA_CONTABIL_CLIENTE->setMaxLength(50);
    TXT_CONTA_REDUZIDA_CLIENTE->setMaxLength(7);
    s = SSTabCliente->Pagina(1);
    CboTipoCliente->setToolTip(QStringLiteral("Tipo de cliente"));
    ChkClientesSemConta->setText(QStringLiteral("Somente clientes sem conta contábil"));
    TXT_NR_CNT_RED_CLIENTE->setMaxLength(6);
    TXT_NR_CNT_CLIENTE->setMaxLength(50);
    TXT_NR_CNT_CLIENTE->setToolTip(QStringLiteral("Código da conta contábil do cliente"));
    CmdCntClienteAplicar->setToolTip(QStringLiteral("Replicar a conta para todos os clientes"));
    TDBGClientes->setToolTip(QStringLiteral("Relação de clientes"));
    CmdListarClientes = disposicao::poe<QPushButton>(s, "CmdListarClientes", QStringLiteral("&Listar clientes"));
    TXT_TOT_CLI->setEnabled(false);

    new EventosCaixa(TXT_CD_CLIENTE, 0, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { BuscaCliente(); });
    });
    // The four client account boxes check keys with the digits-only flag 1 and run nothing on
    // exit.
    for (QLineEdit* t : {TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE, TXT_NR_CNT_CLIENTE, TXT_NR_CNT_RED_CLIENTE})
        new EventosCaixa(t, 1);
    Conecta(CmdListarClientes, &QPushButton::clicked, this, [this] { ClicaListarClientes(); });
    Conecta(CmdCntClienteAplicar, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaClientes(); }); });
    Conecta(CMD_LISTA_CLIENTE, &QPushButton::clicked, this, [this] {
        const TrabalhoDoForm trabalho(this);
        PassaPorCima([&] { ClicaPesquisarCliente(); });
    });

    // Tab 3: card administrators.
    QWidget* p = SSTab1->Pagina(AbaCartao);
    CHK_AdmSemConta = disposicao::poe<QCheckBox>(p, "CHK_AdmSemConta", QStringLiteral("Somente adm sem conta contábil"));
    TxtNrCntRedCart->setMaxLength(6);
    TxtNrCntCart->setMaxLength(50);
    TxtNrCntRedCartAdm->setMaxLength(6);
    TxtNrCntCartAdm->setMaxLength(50);
    CmdReplicaCatao = disposicao::poe<QPushButton>(p, "CmdReplicaCatao");
    CmdReplicaCartAdm = disposicao::poe<QPushButton>(p, "CmdReplicaCartAdm");
    CMD_LISTAR_CARTAO = disposicao::poe<QPushButton>(p, "CMD_LISTAR_CARTAO", QStringLiteral("&Listar"));
    Conecta(CMD_LISTAR_CARTAO, &QPushButton::clicked, this, [this] { ClicaListarCartao(); });
    Conecta(CmdReplicaCatao, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaCartao(false); }); });
    Conecta(CmdReplicaCartAdm, &QPushButton::clicked, this, [this] { PassaPorCima([&] { AplicaContaCartao(true); }); });
    // A click on either card grid gives that grid the focus.
    for (GradeVetor* g : {TDBGCartao, TDBGCartaoComissao})
        Conecta(g, &QAbstractItemView::clicked, this, [g](const QModelIndex&) { PoeFoco(g); });
}

// ---------------------------------------------------------------- suppliers

void CTB_CONF::ClicaListarFornecedores()
{
    // The shared list command gets tab 9's total, bar, save and apply buttons and grid.
    comandoListagem(this, {TXT_TOT_FORN, ProgressBar3, CMD_GravaForn, CMD_FornAplicar, TDBGForn},
                    [this] { return ListaFornecedores(); });
}

bool CTB_CONF::ListaFornecedores()
{
    // With no type selected, the user is told and false is returned before FimListagem exists. The
    // total keeps the 0 the list command set, and saving stays off.
    const QString tipos = ItensSelecionados(*LST_TP_FORN, 0);
    if (tipos.isEmpty()) {
        MsgInformacao(QStringLiteral("Selecione pelo menos um tipo de fornecedor."));
        PoeFoco(LST_TP_FORN);
        return false;
    }
    FimListagem fim{TXT_TOT_FORN, ProgressBar3, TDBGForn};
    TDBGForn->viewport()->update();
    const QString tb = EstadoDoCore().TipoBanco;
    EstadoCore& e = EstadoDoCore();
    // A supplier with no type-0 account still lists through the LEFT OUTER JOIN, with '' as
    // account and 0 as reduced account from the dialect's null replacement.
    e.CamposPesquisa = QStringLiteral("DISTINCT PG_FORN.CD_EMP, PG_FORN.CD_FORN, PG_FORN.RZ_FORN, ")
                       + dialeto::SubstituiNulo(tb, QStringLiteral("PG_FORN_CNT_CTB.CD_CTB_CNT"), QStringLiteral("''"))
                       + QStringLiteral(" AS CD_CTB_CNT, ")
                       + dialeto::SubstituiNulo(tb, QStringLiteral("PG_FORN_CNT_CTB.CD_CTB_CNT_RED"), QStringLiteral("0"))
                       + QStringLiteral(" AS CD_CTB_CNT_RED");
    // Only the type-0 row: the grid shows and saves that one, and a supplier
    // with rows of other types would otherwise be listed once per row.
    e.TabelaPesquisa = QStringLiteral("PG_FORN LEFT OUTER JOIN PG_FORN_CNT_CTB ON PG_FORN.CD_EMP = PG_FORN_CNT_CTB.CD_EMP"
                                      " AND PG_FORN.CD_FORN = PG_FORN_CNT_CTB.CD_FORN AND PG_FORN_CNT_CTB.TP_CNT_CTB = 0");
    e.CondicaoPesquisa = CondicaoEmpresa(u"PG_FORN"_s);
    // Because the join only takes type 0, IS NULL keeps the suppliers that have no type-0 account.
    if (CHK_FornSemConta->isChecked())
        e.CondicaoPesquisa += QStringLiteral(" AND PG_FORN_CNT_CTB.CD_CTB_CNT IS NULL");
    e.CondicaoPesquisa += QStringLiteral(" AND PG_FORN.CD_TP_FORN IN ") + tipos;
    e.OrdemPesquisa = QStringLiteral("RZ_FORN");
    if (!SelecionaRegistros(RegistrosTela, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, e.OrdemPesquisa))
        return false;
    // The count is taken before the grid or workbook is filled, so FimListagem shows it however
    // the rest ends.
    fim.linhas = RegistrosTela.RecordCount();
    // With the Excel box cleared, the rows fill the grid. With it checked, they go to a workbook
    // and the grid stays empty.
    if (!CHK_EXCEL->isChecked()) {
        preencheVetor(*TDBGForn, VetorFornecedores, RegistrosTela, QStringLiteral("CD_FORN"), QStringLiteral("RZ_FORN"),
                      ProgressBar3);
        return true;
    }
    // Any earlier exporter is deleted before a new one is bound to the listed rows and to the bar.
    delete ExportadorLista;
    ExportadorLista = new DatabaseExport(this);
    ExportadorLista->setADORecordset(&RegistrosTela);
    ExportadorLista->setProgressBar(ProgressBar3);
    const QString pasta = QStringLiteral("c:\\Fornecedores");
    QDir().mkpath(CaminhoLocal(pasta));
    // The database time, stripped to its digits, becomes part of the workbook's name.
    QString hora = FormataHoraBanco(std::nullopt, 1, 0);
    hora.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QString caminho = pasta + QStringLiteral("\\Cad_Forn_Conta_contabil") + hora + QStringLiteral(".xls");
    ExportadorLista->setFilePath(caminho);
    // Success only when the export reached its end; the message names the
    // workbook as it was written (local folder, ".xlsx").
    bool exportado = false;
    // The handler holds the local `exportado` by reference, so it is disconnected right after the
    // export call, while that local still exists.
    const QMetaObject::Connection fimExportacao = Conecta(ExportadorLista, &DatabaseExport::ExportComplete, this,
                                                          [&exportado](int, bool ok) { exportado = ok; });
    ExportadorLista->ExportToExcel(true, false, QString(), QString(), false, QStringLiteral("Tahoma"), 9);
    disconnect(fimExportacao);
    progresso::Valor(ProgressBar3, 0);
    // The message names the file that Planilha::NomeArquivo gives for the path. Success needs both
    // the completion flag and that file to exist.
    const QString gravado = Planilha::NomeArquivo(caminho);
    if (exportado && QFileInfo::exists(gravado))
        MsgInformacao(QStringLiteral("Arquivo gerado com sucesso. ") + gravado);
    else
        MsgInconsistencia(QStringLiteral("Não foi possível gerar o arquivo ") + gravado + QStringLiteral("."));
    return true;
}

void CTB_CONF::AplicaContaFornecedores()
{
    aplicaVetor(this, *TDBGForn, VetorFornecedores, TXT_NR_CNT_RED_FORN->text(), TXT_NR_CNT_FORN->text(), ProgressBar3);
}

// Runs when the code box loses the focus or after a search. It clears the shown data, reads the
// active supplier (STS_FORN = 0) with its city, then reads its type-0 account.
void CTB_CONF::BuscaFornecedor()
{
    const qint64 codigo = codigoDaBusca(TXT_CD_FORN);
    if (codigo == 0)
        return;
    // Cleared before the query, so a code that is not found leaves nothing of the previous
    // supplier on screen.
    limpaDados({LBL_NOME_FORN, LBL_NOME_FANT_FORN, LBL_CNPJ_FORN, LBL_INSC_EST_FORN, LBL_END_FORN, LBL_CID_FORN},
               TXT_CONTA_CONTABIL_FORN, TXT_CONTA_REDUZIDA_FORN);
    const QString tb = EstadoDoCore().TipoBanco;
    EstadoCore& e = EstadoDoCore();
    e.CamposPesquisa = QStringLiteral("RZ_FORN, NM_FANT, CGC_CPF, INSC_EST, RTRIM(END_FORN) AS END_FORN, BAIRRO_FORN, ")
                       + dialeto::Concatena(tb, {QStringLiteral("GLB_CID.DS_CID"), QStringLiteral("' - '"), QStringLiteral("GLB_CID.UF")})
                       + QStringLiteral(" AS DS_CID");
    e.TabelaPesquisa = QStringLiteral("PG_FORN INNER JOIN GLB_CID ON PG_FORN.CD_CID = GLB_CID.CD_CID");
    e.CondicaoPesquisa = CondicaoEmpresa(u"PG_FORN"_s) + QStringLiteral(" AND PG_FORN.CD_FORN = ")
        + QString::number(codigo) + QStringLiteral(" AND PG_FORN.STS_FORN = 0");
    if (!SelecionaRegistros(RegistrosTela, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, QString())) {
        // A supplier that is not found, or not active, also empties the box.
        MsgRegistroNaoLocalizado();
        TXT_CD_FORN->clear();
        return;
    }
    LBL_NOME_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("RZ_FORN")));
    LBL_NOME_FANT_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("NM_FANT")));
    LBL_CNPJ_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("CGC_CPF")));
    LBL_END_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("END_FORN")) + QStringLiteral(" - ")
                          + TextoCampo(RegistrosTela, QStringLiteral("BAIRRO_FORN")));
    LBL_INSC_EST_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("INSC_EST")));
    LBL_CID_FORN->setText(TextoCampo(RegistrosTela, QStringLiteral("DS_CID")));
    // Starts as new. A stored type-0 row found below sets it to false, so the single save updates
    // that row instead of inserting.
    NovaContaFornecedor = true;

    ado::Recordset conta;
    if (SelecionaRegistros(conta, QStringLiteral("PG_FORN_CNT_CTB"),
                           QStringLiteral("CD_CTB_CNT, CD_CTB_CNT_RED, ")
                               + dialeto::SubstituiNulo(tb, QStringLiteral("FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT"),
                                                        QStringLiteral("0"))
                               + QStringLiteral(" AS FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT"),
                           CondicaoEmpresa() + QStringLiteral(" AND CD_FORN = ") + QString::number(codigo)
                               + QStringLiteral(" AND TP_CNT_CTB = 0"))) {
        NovaContaFornecedor = false;
        TXT_CONTA_CONTABIL_FORN->setText(TextoCampo(conta, QStringLiteral("CD_CTB_CNT")));
        TXT_CONTA_REDUZIDA_FORN->setText(TextoCampo(conta, QStringLiteral("CD_CTB_CNT_RED")));
        // The third-party box is checked only for a stored flag of 1; a null flag reads as 0.
        ChkCodTerceiroArqTextoForInd->setChecked(ParaLong(conta.Fields(QStringLiteral("FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT")).Value()) == 1);
    }
    PoeFoco(TXT_CONTA_CONTABIL_FORN);
}

void CTB_CONF::ClicaPesquisarFornecedor()
{
    // Emptied first so that a value left by an earlier search is not taken. With no choice, the
    // data is cleared and the user is told.
    estadoShell().RetornoPesquisa = QVariant();
    PesquisaFornecedor(0, 0, QString());
    if (poeEscolhido(TXT_CD_FORN)) {
        BuscaFornecedor();
        return;
    }
    limpaDados({LBL_NOME_FORN, LBL_NOME_FANT_FORN, LBL_CNPJ_FORN, LBL_INSC_EST_FORN, LBL_END_FORN, LBL_CID_FORN},
               TXT_CONTA_CONTABIL_FORN, TXT_CONTA_REDUZIDA_FORN);
    MsgRegistroNaoLocalizado();
}

namespace {
// `nova` makes the single save insert; otherwise it updates the code's type-0 row.
struct ContaIndividual {
    QString tabela, campoCodigo;
    QLineEdit *codigo, *conta, *reduzida;
    bool nova;
    QString quem;   // "do fornecedor", "do cliente"
    QString flag;   // the supplier's third-party flag, empty for clients
};

// The single save's checks of tabs 9 and 6, in order: the first box left empty.
std::optional<CTB_CONF::Falta> faltaContaIndividual(QLineEdit* codigo, QLineEdit* conta, QLineEdit* reduzida,
                                                    const QString& quem)
{
    // The code counts as missing when empty or when its value is 0, so "abc" is refused like an
    // empty box. Only the first missing box is returned.
    const QString codigoTexto = codigo->text().trimmed();
    if (codigoTexto.isEmpty() || codigoDe(codigoTexto) == 0)
        return CTB_CONF::Falta{codigo, u"Informe o código "_s + quem + u'.'};
    if (conta->text().trimmed().isEmpty())
        return CTB_CONF::Falta{conta, u"Informe a conta contábil "_s + quem + u'.'};
    if (reduzida->text().trimmed().isEmpty())
        return CTB_CONF::Falta{reduzida, u"Informe a conta reduzida "_s + quem + u'.'};
    return std::nullopt;
}

// The single save of tabs 9 and 6: checks, then insert or update of the type-0 row.
bool gravaContaIndividual(const ContaIndividual& c)
{
    if (const auto falta = faltaContaIndividual(c.codigo, c.conta, c.reduzida, c.quem))
        falhaValidacao(falta->mensagem);
    const QString codigoTexto = c.codigo->text().trimmed();
    const QString codigo = QString::number(codigoDe(codigoTexto));
    QVariantList nomes{QStringLiteral("CD_CTB_CNT"), QStringLiteral("CD_CTB_CNT_RED")};
    // The reduced account must be an integer, or reduzidaSql throws. The account text goes through
    // TextoSql.
    QVariantList valores{dialeto::TextoSql(c.conta->text()), reduzidaSql(c.reduzida->text())};
    // Suppliers add the third-party flag as "1" or "0". Clients pass an empty flag, which leaves
    // that column out.
    if (!c.flag.isEmpty()) {
        nomes << QStringLiteral("FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT");
        valores << c.flag;
    }
    // An insert puts company, code and TP_CNT_CTB 0 before the account columns. An update changes
    // only the account columns of the type-0 row.
    if (c.nova)
        return InsereRegistro(c.tabela,
                              QVariantList{QStringLiteral("CD_EMP"), c.campoCodigo, QStringLiteral("TP_CNT_CTB")}
                                  + nomes,
                              QVariantList{EmpresaSql(), codigo, QStringLiteral("0")} + valores);
    return AlteraRegistro(c.tabela, nomes, valores,
                          CondicaoEmpresa() + QStringLiteral(" AND ") + c.campoCodigo + QStringLiteral(" = ") + codigo
                              + QStringLiteral(" AND TP_CNT_CTB = 0"));
}
} // namespace

std::optional<CTB_CONF::Falta> CTB_CONF::faltaContaFornecedor() const
{
    return faltaContaIndividual(TXT_CD_FORN, TXT_CONTA_CONTABIL_FORN, TXT_CONTA_REDUZIDA_FORN, u"do fornecedor"_s);
}

std::optional<CTB_CONF::Falta> CTB_CONF::faltaContaCliente() const
{
    return faltaContaIndividual(TXT_CD_CLIENTE, TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE,
                                u"do cliente"_s);
}

bool CTB_CONF::GravaContaFornecedor()
{
    return gravaContaIndividual({QStringLiteral("PG_FORN_CNT_CTB"), QStringLiteral("CD_FORN"), TXT_CD_FORN,
                                 TXT_CONTA_CONTABIL_FORN, TXT_CONTA_REDUZIDA_FORN, NovaContaFornecedor,
                                 QStringLiteral("do fornecedor"),
                                 ChkCodTerceiroArqTextoForInd->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

namespace {
// Step 3 of the supplier and client grids: every row with a code and a
// reduced account above 0 replaces the stored account (delete, then insert
// of type 0); other rows keep theirs.
bool gravaLinhasConta(VetorGrade& v, const QString& tabela, const QString& campoCodigo, const QString& tiposExcluidos,
                      QProgressBar* barra)
{
    const int ultima = v.UpperBound(1);
    progresso::Valor(barra, 0);
    progresso::Maximo(barra, std::max(ultima, 0));
    // A row is saved only with a code and a numeric reduced account above 0. For example, "150"
    // saves, while "", "0" or "abc" keep the stored account.
    for (int r = 1; r <= ultima; ++r) {
        if (!Celula(v, r, 1).trimmed().isEmpty() && EhNumerico(Celula(v, r, 3))
            && ValorNumerico(Celula(v, r, 3).trimmed()) > 0) {
            const QString codigo = QString::number(codigoDe(Celula(v, r, 1)));
            // `tiposExcluidos` empty deletes every type of the code's rows; " AND TP_CNT_CTB = 0"
            // deletes only type 0. The inserted row is type 0 either way.
            if (!ExcluiRegistro(tabela,
                                CondicaoEmpresa() + QStringLiteral(" AND ") + campoCodigo + QStringLiteral(" = ")
                                    + codigo + tiposExcluidos))
                return false;
            // A failed delete or insert returns false at once, and the later rows are not written.
            if (!InsereRegistro(tabela,
                                {QStringLiteral("CD_EMP"), campoCodigo, QStringLiteral("TP_CNT_CTB"),
                                 QStringLiteral("CD_CTB_CNT"), QStringLiteral("CD_CTB_CNT_RED")},
                                {EmpresaSql(), codigo, QStringLiteral("0"),
                                 dialeto::TextoSql(Celula(v, r, 4).trimmed()), reduzidaSql(Celula(v, r, 3))}))
                return false;
        }
        // Without a bar, no progress is shown and no events run between rows.
        if (barra) {
            progresso::Valor(barra, r);
            DeixaEventosRodaremNaVez(barra);
        }
    }
    return true;
}
} // namespace

bool CTB_CONF::GravaContasFornecedores()
{
    // The grid's pending edit is taken into the array before it is read.
    AtualizaCelulaGrid(*TDBGForn);
    // Every account type of the supplier goes.
    return gravaLinhasConta(VetorFornecedores, QStringLiteral("PG_FORN_CNT_CTB"), QStringLiteral("CD_FORN"), QString(),
                            ProgressBar3);
}

// ------------------------------------------------------------------ clients

void CTB_CONF::ClicaListarClientes()
{
    // ListaClientesTipo reports no result, so save and apply are turned on after any listing that
    // ends without an exception.
    comandoListagem(this, {TXT_TOT_CLI, ProgressBar2, CmdGravarClientes, CmdCntClienteAplicar, TDBGClientes}, [this] {
        ListaClientesTipo();
        return true;
    });
}

void CTB_CONF::ListaClientesTipo()
{
    FimListagem fim{TXT_TOT_CLI, ProgressBar2, TDBGClientes};
    TDBGClientes->viewport()->update();
    const QString tb = EstadoDoCore().TipoBanco;
    QString condicao = CondicaoEmpresa(u"RC_CLI"_s);
    if (ChkClientesSemConta->isChecked())
        condicao += QStringLiteral(" AND RC_CLI_CNT_CTB.CD_CTB_CNT IS NULL");
    // The combo's index chooses the filter. Index 1 takes ESP_CLI 1 and 6, index 6 takes clients
    // with a non-zero CD_MDL_VD in RC_CLI_CREDIARIO, and index 7 adds nothing. Any other index
    // means ESP_CLI equal to it, and no selection (-1) counts as 0.
    switch (CboTipoCliente->currentIndex()) {
    case 1:
        condicao += QStringLiteral(" AND RC_CLI.ESP_CLI IN (1, 6)");
        break;
    case 6:
        condicao += QStringLiteral(" AND RC_CLI_CREDIARIO.CD_MDL_VD IS NOT NULL AND RC_CLI_CREDIARIO.CD_MDL_VD <> 0");
        break;
    case 7:
        break;
    default:
        condicao += QStringLiteral(" AND RC_CLI.ESP_CLI = ") + QString::number(std::max(CboTipoCliente->currentIndex(), 0));
        break;
    }
    // Written as one statement capped by TOP 800000, which ReescreveTop rewrites for the connected
    // database type. Missing names and accounts come back as '' and 0.
    const QString sql =
        QStringLiteral("SELECT TOP 800000 RC_CLI.CD_EMP, RC_CLI.CD_CLI, ")
        + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI.RZ_CLI"), QStringLiteral("''")) + QStringLiteral(" AS RZ_CLI, ")
        + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI_CNT_CTB.CD_CTB_CNT"), QStringLiteral("''"))
        + QStringLiteral(" AS CD_CTB_CNT, ")
        + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI_CNT_CTB.CD_CTB_CNT_RED"), QStringLiteral("0"))
        + QStringLiteral(" AS CD_CTB_CNT_RED"
                         " FROM RC_CLI LEFT JOIN RC_CLI_CREDIARIO ON RC_CLI.CD_EMP = RC_CLI_CREDIARIO.CD_EMP"
                         " AND RC_CLI.CD_CLI = RC_CLI_CREDIARIO.CD_CLI"
                         " LEFT OUTER JOIN RC_CLI_CNT_CTB ON RC_CLI.CD_EMP = RC_CLI_CNT_CTB.CD_EMP"
                         " AND RC_CLI.CD_CLI = RC_CLI_CNT_CTB.CD_CLI AND RC_CLI_CNT_CTB.TP_CNT_CTB = 0"
                         " WHERE ")
        + condicao + QStringLiteral(" ORDER BY RZ_CLI");
    // A failed select returns with the count still 0 and the grid as the list command's clearing
    // left it.
    if (!SelecionaRegistros(RegistrosTela, QString(), QString(), QString(), QString(), 0, 0, dialeto::ReescreveTop(tb, sql)))
        return;
    fim.linhas = RegistrosTela.RecordCount();
    preencheVetor(*TDBGClientes, VetorClientes, RegistrosTela, QStringLiteral("CD_CLI"), QStringLiteral("RZ_CLI"),
                  ProgressBar2);
}

void CTB_CONF::AplicaContaClientes()
{
    aplicaVetor(this, *TDBGClientes, VetorClientes, TXT_NR_CNT_RED_CLIENTE->text(), TXT_NR_CNT_CLIENTE->text(),
                ProgressBar2);
}

void CTB_CONF::BuscaCliente()
{
    // Follows the supplier look-up without a status filter. A code that is not found empties the
    // box and gives it the focus again.
    const qint64 codigo = codigoDaBusca(TXT_CD_CLIENTE);
    if (codigo == 0)
        return;
    limpaDados({LBL_NOME_CLIENTE, LBL_NOME_FANT_CLIENTE, LBL_CNPJ_CLI, LBL_INSC_EST_CLI, LBL_END_CLI, LBL_CID_CLI},
               TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE);
    const QString tb = EstadoDoCore().TipoBanco;
    EstadoCore& e = EstadoDoCore();
    e.CamposPesquisa = QStringLiteral("RC_CLI.RZ_CLI, RC_CLI.NM_FANT, RC_CLI.CGC_CPF, RC_CLI.INSC_EST, ")
                       + dialeto::Concatena(tb, {QStringLiteral("RTRIM(RC_CLI.END_CLI)"), QStringLiteral("' - '"),
                                                 QStringLiteral("RC_CLI.BAIRRO")})
                       + QStringLiteral(" AS END_CLI, ")
                       + dialeto::Concatena(tb, {QStringLiteral("GLB_CID.DS_CID"), QStringLiteral("' - '"), QStringLiteral("GLB_CID.UF")})
                       + QStringLiteral(" AS DS_CID");
    e.TabelaPesquisa = QStringLiteral("RC_CLI INNER JOIN GLB_CID ON RC_CLI.CD_CID = GLB_CID.CD_CID");
    e.CondicaoPesquisa = CondicaoEmpresa(u"RC_CLI"_s) + QStringLiteral(" AND RC_CLI.CD_CLI = ")
        + QString::number(codigo);
    if (!SelecionaRegistros(RegistrosTela, e.TabelaPesquisa, e.CamposPesquisa, e.CondicaoPesquisa, QString())) {
        MsgRegistroNaoLocalizado();
        TXT_CD_CLIENTE->clear();
        PoeFoco(TXT_CD_CLIENTE);
        return;
    }
    LBL_NOME_CLIENTE->setText(TextoCampo(RegistrosTela, QStringLiteral("RZ_CLI")));
    LBL_NOME_FANT_CLIENTE->setText(TextoCampo(RegistrosTela, QStringLiteral("NM_FANT")));
    LBL_CNPJ_CLI->setText(TextoCampo(RegistrosTela, QStringLiteral("CGC_CPF")));
    LBL_END_CLI->setText(TextoCampo(RegistrosTela, QStringLiteral("END_CLI")));
    LBL_INSC_EST_CLI->setText(TextoCampo(RegistrosTela, QStringLiteral("INSC_EST")));
    LBL_CID_CLI->setText(TextoCampo(RegistrosTela, QStringLiteral("DS_CID")));
    // New until a stored type-0 row is found, which turns the single save into an update.
    NovaContaCliente = true;
    ado::Recordset conta;
    if (SelecionaRegistros(conta, QStringLiteral("RC_CLI_CNT_CTB"), QStringLiteral("CD_CTB_CNT, CD_CTB_CNT_RED"),
                           CondicaoEmpresa() + QStringLiteral(" AND CD_CLI = ") + QString::number(codigo)
                               + QStringLiteral(" AND TP_CNT_CTB = 0"))) {
        NovaContaCliente = false;
        TXT_CONTA_CONTABIL_CLIENTE->setText(TextoCampo(conta, QStringLiteral("CD_CTB_CNT")));
        TXT_CONTA_REDUZIDA_CLIENTE->setText(TextoCampo(conta, QStringLiteral("CD_CTB_CNT_RED")));
    }
    PoeFoco(TXT_CONTA_CONTABIL_CLIENTE);
}

void CTB_CONF::ClicaPesquisarCliente()
{
    estadoShell().RetornoPesquisa = QVariant();
    PesquisaCliente(0, 0, QString());
    if (poeEscolhido(TXT_CD_CLIENTE)) {
        BuscaCliente();
        return;
    }
    limpaDados({LBL_NOME_CLIENTE, LBL_NOME_FANT_CLIENTE}, TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE);
    MsgRegistroNaoLocalizado();
}

bool CTB_CONF::GravaContaCliente()
{
    // Clients pass an empty flag, so their save writes no third-party column.
    return gravaContaIndividual({QStringLiteral("RC_CLI_CNT_CTB"), QStringLiteral("CD_CLI"), TXT_CD_CLIENTE,
                                 TXT_CONTA_CONTABIL_CLIENTE, TXT_CONTA_REDUZIDA_CLIENTE, NovaContaCliente,
                                 QStringLiteral("do cliente"), QString()});
}

bool CTB_CONF::GravaContasClientes()
{
    AtualizaCelulaGrid(*TDBGClientes);
    // A card administrator's commission account (type 1) stays.
    return gravaLinhasConta(VetorClientes, QStringLiteral("RC_CLI_CNT_CTB"), QStringLiteral("CD_CLI"),
                            QStringLiteral(" AND TP_CNT_CTB = 0"), nullptr);
}

// ------------------------------------------------------ card administrators

void CTB_CONF::ClicaListarCartao()
{
    // The listing runs as a step whose error dialog offers Repetir. Both arrays are emptied and
    // both grids redrawn before and after it.
    comandoLista(
        this,
        [&] {
            CursorAmpulheta();
            VetorAdmCartao.Clear();
            VetorComissaoCartao.Clear();
            TDBGCartao->Refresh();
            TDBGCartaoComissao->Refresh();
            ListaAdmCartao();
            TDBGCartao->Refresh();
            TDBGCartaoComissao->Refresh();
            CursorNormal();
        },
        true);
    // The four replicate boxes are emptied after the command, whether the listing worked or
    // failed.
    for (QLineEdit* t : {TxtNrCntCart, TxtNrCntCartAdm, TxtNrCntRedCart, TxtNrCntRedCartAdm})
        t->clear();
}

void CTB_CONF::ListaAdmCartao()
{
    // Two passes: type 0 fills the card array from RegistrosTela, and type 1 fills the commission
    // array from a local recordset. Each pass joins RC_CLI_CNT_CTB on its own type, so an account
    // of the other type never shows.
    const QString tb = EstadoDoCore().TipoBanco;
    ado::Recordset comissao;
    const struct {
        int tipo;
        ado::Recordset* rs;
        VetorGrade* vetor;
    } listas[] = {{0, &RegistrosTela, &VetorAdmCartao}, {1, &comissao, &VetorComissaoCartao}};
    for (const auto& l : listas) {
        const QString tipo = QString::number(l.tipo);
        QString condicao = CondicaoEmpresa(u"RC_CLI"_s);
        // With the box checked, only clients whose account of this type is null or empty are
        // listed.
        if (CHK_AdmSemConta->isChecked())
            condicao += QStringLiteral(" AND ")
                        + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI_CNT_CTB.CD_CTB_CNT"), QStringLiteral("''"))
                        + QStringLiteral(" = ''");
        // Lists the clients linked to a card administrator. A missing account comes back as
        // reduced 0 and account '0'. A failed select skips only this pass.
        if (!SelecionaRegistros(
                *l.rs,
                QStringLiteral("RC_CLI INNER JOIN RC_ADM_CARTAO_RC_CLI ON RC_CLI.CD_EMP = RC_ADM_CARTAO_RC_CLI.CD_EMP"
                               " AND RC_CLI.CD_CLI = RC_ADM_CARTAO_RC_CLI.CD_CLI"
                               " LEFT JOIN RC_CLI_CNT_CTB ON RC_CLI.CD_EMP = RC_CLI_CNT_CTB.CD_EMP"
                               " AND RC_CLI.CD_CLI = RC_CLI_CNT_CTB.CD_CLI AND RC_CLI_CNT_CTB.TP_CNT_CTB = ")
                    + tipo,
                QStringLiteral("DISTINCT RC_CLI.CD_CLI, RC_CLI.RZ_CLI, ")
                    + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI_CNT_CTB.CD_CTB_CNT_RED"), QStringLiteral("0"))
                    + QStringLiteral(" AS CD_CTB_CNT_RED, ")
                    + dialeto::SubstituiNulo(tb, QStringLiteral("RC_CLI_CNT_CTB.CD_CTB_CNT"), QStringLiteral("'0'"))
                    + QStringLiteral(" AS CD_CTB_CNT"),
                condicao, QStringLiteral("RC_CLI.RZ_CLI")))
            continue;
        // The arrays keep the size the form's clearing gave them; a longer
        // list grows them instead of failing halfway.
        VetorGrade& v = *l.vetor;
        // For example, 12 listed rows against an upper bound of 9 re-dim the rows to 1 to 12 with
        // at least four columns. A shorter list leaves the rows past it untouched.
        if (l.rs->RecordCount() > v.UpperBound(1))
            v.ReDim(1, int(l.rs->RecordCount()), 1, std::max(v.UpperBound(2), 4));
        l.rs->MoveFirst();
        for (int r = 1; !l.rs->Eof(); ++r, l.rs->MoveNext()) {
            // Codes show with at least three digits, so 7 becomes 007.
            v.SetValue(r, 1, Formata(l.rs->Fields(QStringLiteral("CD_CLI")).Value(), QStringLiteral("000")));
            v.SetValue(r, 2, TextoCampo(*l.rs, QStringLiteral("RZ_CLI")));
            v.SetValue(r, 3, TextoCampo(*l.rs, QStringLiteral("CD_CTB_CNT_RED")));
            v.SetValue(r, 4, TextoCampo(*l.rs, QStringLiteral("CD_CTB_CNT")));
        }
    }
}

void CTB_CONF::AplicaContaCartao(bool Comissao)
{
    // Replicates the chosen pair of boxes into every row with a code in that grid, with no
    // progress bar.
    if (Comissao)
        aplicaVetor(this, *TDBGCartaoComissao, VetorComissaoCartao, TxtNrCntRedCartAdm->text(), TxtNrCntCartAdm->text(),
                    nullptr);
    else
        aplicaVetor(this, *TDBGCartao, VetorAdmCartao, TxtNrCntRedCart->text(), TxtNrCntCart->text(), nullptr);
}

bool CTB_CONF::GravaContasAdmCartao()
{
    // Both grids' pending edits are taken in before either array is read.
    AtualizaCelulaGrid(*TDBGCartao);
    AtualizaCelulaGrid(*TDBGCartaoComissao);
    // Type 0 is saved from the card array and type 1 from the commission array, each row keyed by
    // client code and type.
    for (const auto& [tipo, vetor] : {std::pair{0, &VetorAdmCartao}, std::pair{1, &VetorComissaoCartao}}) {
        const VetorGrade& v = *vetor;
        for (int r = 1; r <= v.UpperBound(1); ++r) {
            const QString c1 = Celula(v, r, 1);
            if (c1.trimmed().isEmpty() || ValorNumerico(c1) == 0)
                continue;
            // An administrator whose cells still hold the listed "0" has no account to store.
            const QString contaDigitada = Celula(v, r, 4).trimmed();
            // Rows still as listed for a client with no account (reduced 0, account '0' or empty)
            // are skipped, so listing and then saving stores nothing for them.
            if (ValorNumerico(Celula(v, r, 3)) == 0 && (contaDigitada.isEmpty() || contaDigitada == QLatin1String("0")))
                continue;
            const QString codigo = QString::number(codigoDe(c1));
            // A reduced account of 0 goes in as "0" without the integer check; any other value
            // must pass reduzidaSql.
            const QString reduzida = ValorNumerico(Celula(v, r, 3)) == 0 ? QStringLiteral("0")
                                                                         : reduzidaSql(Celula(v, r, 3));
            // The account is stored with one space appended to the cell's text.
            const QString conta = dialeto::TextoSql(Celula(v, r, 4) + QLatin1Char(' '));
            const QString condicao = CondicaoEmpresa() + QStringLiteral(" AND CD_CLI = ") + codigo
                + QStringLiteral(" AND TP_CNT_CTB = ") + QString::number(tipo);
            // GravaRegistro receives the row's condition, its key columns with their values, and
            // the account and type columns. A false result stops the save at that row.
            if (!GravaRegistro(u"RC_CLI_CNT_CTB"_s, condicao, {u"CD_EMP"_s, u"CD_CLI"_s}, {EmpresaSql(), codigo},
                               {u"CD_CTB_CNT_RED"_s, u"CD_CTB_CNT"_s, u"TP_CNT_CTB"_s},
                               {reduzida, conta, QString::number(tipo)}))
                return false;
        }
    }
    return true;
}

} // namespace kadrel
