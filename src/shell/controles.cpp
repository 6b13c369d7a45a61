/*
 * Helpers that forms call for focus and text selection, key filtering, the mouse pointer, list
 * boxes, list views, flex grids, array-bound grids and data combos. Many of the single steps on a
 * control run one at a time inside PassaPorCima; explicit throws and steps outside it reach the
 * caller. The two clipboard copiers first look for any content; with none they clear the
 * clipboard, restore the pointer and warn. Otherwise they build tab-separated lines ended by CR LF
 * and report the copy. Lists and combos are filled from SelecionaRegistros.
 */
#include "shell/controles.h"
#include "shell/execucao_form.h"
#include "core/dados.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/texto.h"
#include "platform/erro.h"
#include "platform/widgets/area_transferencia.h"
#include "platform/widgets/ponteiro.h"
#include "platform/widgets/teclas.h"
#include "shell/estado.h"
#include "core/trata_erro.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace kadrel {

namespace {

bool vazio(const QVariant& v)
{
    // Only an invalid variant or an empty string counts as empty; a valid variant holding 0 or
    // another non-string value does not.
    return !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Upper or lower case of a typed character, kept only when the result is a
// character of the ANSI code page.
int trocaCaixa(int codigo, bool maiuscula)
{
    // Zero, negative and codes above the 16-bit range are returned as they are, with no case
    // change tried.
    if (codigo <= 0 || codigo > 0xFFFF)
        return codigo;
    const QChar c{char16_t(codigo)};
    const int novo = (maiuscula ? c.toUpper() : c.toLower()).unicode();
    // A case partner above 0xFF is accepted only if it is in this list. For example, a code whose
    // partner is 0x160 is converted, while one whose partner is 0x100 keeps its original code.
    static const QList<int> forasLatin1{0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E};
    if (novo > 0xFF && !forasLatin1.contains(novo))
        return codigo;
    return novo;
}

// The rows of a recordset, from its first, as the list controls take them.
LinhasDados linhasDe(const ado::Recordset& registros)
{
    LinhasDados linhas;
    // Field names are taken from the recordset as given, before the clone is made.
    for (int c = 0; c < registros.FieldCount(); ++c)
        linhas.campos << registros.Fields(c).Name();
    // The rows are read through a clone starting from its first row, whatever the current row of
    // the recordset passed in.
    ado::Recordset copia = registros.Clone();
    for (copia.MoveFirst(); !copia.Eof(); copia.MoveNext()) {
        QVariantList linha;
        for (int c = 0; c < copia.FieldCount(); ++c)
            linha << copia.Fields(c).Value();
        linhas.linhas << linha;
    }
    return linhas;
}

} // namespace

// ---- Focus and text selection

void PoeFoco(QWidget* Controle)
{
    if (!Controle)
        return;
    QWidget* recipiente = Controle->parentWidget();
    // Focus is given only to a control that is not hidden and is enabled, and whose direct parent,
    // if it has one, is enabled. Ancestors above the parent are not checked. Otherwise the call
    // does nothing.
    if (!Controle->isHidden() && Controle->isEnabled() && (!recipiente || recipiente->isEnabled()))
        Controle->setFocus(Qt::OtherFocusReason);
}

void SelecionaTexto(QWidget* Controle)
{
    PassaPorCima([&] {
        // A combo without a line edit yields a null pointer here, which none of the casts below
        // match, so nothing gets selected.
        if (auto* combo = qobject_cast<QComboBox*>(Controle))
            Controle = combo->lineEdit();
        if (auto* linha = qobject_cast<QLineEdit*>(Controle))
            linha->setSelection(0, int(linha->displayText().size()));
        else if (auto* numero = qobject_cast<QAbstractSpinBox*>(Controle))
            numero->selectAll();
        else if (auto* texto = qobject_cast<QTextEdit*>(Controle))
            texto->selectAll();
        else if (auto* simples = qobject_cast<QPlainTextEdit*>(Controle))
            simples->selectAll();
    });
}

namespace {

class SelecaoAoEntrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // No exception of ours leaves an event handler (core/trata_erro.h).
        bool resultado = false;
        // The filter only posts work and always lets the event through, so the widget still gets
        // its own focus handling.
        LimiteDeErro([&] {
            resultado = [&]() -> bool {
                if (evento->type() == QEvent::FocusIn)
                    if (auto* w = qobject_cast<QWidget*>(alvo))
                        QTimer::singleShot(0, w, [w] { SelecionaTexto(w); });
                return false;
            }();
        });
        return resultado;
    }
};

} // namespace

void SelecionaAoEntrar(QWidget* Controle)
{
    // The filter is parented to the control and goes with it. A second call installs a second
    // filter, and each one posts its own selection.
    if (Controle)
        Controle->installEventFilter(new SelecaoAoEntrar(Controle));
}

// ---- Key handling

void TrataTecla(int& CodigoTecla, int TipoCaixa)
{
    // 0 upper-cases, 1 lower-cases, and any other TipoCaixa keeps the key's case. The case change
    // happens before the Enter test.
    if (TipoCaixa == 0)
        CodigoTecla = trocaCaixa(CodigoTecla, true);
    else if (TipoCaixa == 1)
        CodigoTecla = trocaCaixa(CodigoTecla, false);
    if (CodigoTecla == teclas::Enter) {
        // One Tab key-down moves the focus on; the Enter itself is swallowed.
        EnviaTecla(teclas::Tab, -1);
        CodigoTecla = 0;
    }
}

// Any non-zero Pressiona means key down, such as the -1 sent from TrataTecla.
void EnviaTecla(int CodigoVirtual, int Pressiona) { InjetaTecla(CodigoVirtual, Pressiona != 0); }

void ValidaTeclaNumerica(int& CodigoTecla, int SomenteDigitos)
{
    // Backspace always passes. Comma and period pass only when SomenteDigitos is 0. Any other key
    // is set to 0 in both modes, for example '-'.
    const bool digito = CodigoTecla >= '0' && CodigoTecla <= '9';
    const bool separador = SomenteDigitos == 0 && (CodigoTecla == ',' || CodigoTecla == '.');
    if (!digito && !separador && CodigoTecla != teclas::Retrocesso)
        CodigoTecla = 0;
}

void BloqueiaApostrofo(int& CodigoTecla)
{
    if (CodigoTecla == '\'')
        CodigoTecla = 0;
}

// ---- Mouse pointer

void CursorAmpulheta(QWidget* Formulario)
{
    // The screen-wide pointer changes even when no form is given.
    DefinePonteiroTela(ponteiros::Ampulheta);
    if (Formulario)
        DefinePonteiroFormulario(Formulario, ponteiros::Ampulheta);
}

void CursorNormal(QWidget* Formulario)
{
    DefinePonteiroTela(ponteiros::Padrao);
    if (Formulario)
        DefinePonteiroFormulario(Formulario, ponteiros::Padrao);
    // Only the return to the normal pointer lets pending events run; CursorAmpulheta does not.
    QCoreApplication::processEvents();
}

// ---- List boxes

QString ItensSelecionados(const ListaItens& Lista, int SemParenteses)
{
    // With nothing selected the result is an empty string, not "()".
    if (Lista.SelCount() <= 0)
        return QString();
    QStringList codigos;
    for (int i = 0; i < Lista.ListCount(); ++i)
        if (Lista.Selected(i))
            codigos << QString::number(Lista.ItemData(i));
    const QString juntos = codigos.join(QLatin1Char(','));
    return SemParenteses != 0 ? juntos : QLatin1Char('(') + juntos + QLatin1Char(')');
}

void MarcaTodos(ListaItens& Lista, int MarcaItens)
{
    // An empty list is left alone. Otherwise every item takes the flag and the list index returns
    // to the first item.
    if (Lista.ListCount() == 0)
        return;
    for (int i = 0; i < Lista.ListCount(); ++i)
        Lista.SetSelected(i, MarcaItens != 0);
    Lista.SetListIndex(0);
}

void DesmarcaOutros(ListaItens& Lista, int IndiceReferencia)
{
    // Items are compared by item data, not by index, so other items that share the reference
    // item's data stay selected with it.
    const qint32 referencia = Lista.ItemData(IndiceReferencia);
    for (int i = 0; i < Lista.ListCount(); ++i)
        if (Lista.Selected(i) && Lista.ItemData(i) != referencia)
            Lista.SetSelected(i, false);
}

void CarregaLista(ListaItens& Lista, const QString& Tabela, const QString& CampoTexto, const QString& CampoDados,
                  const QString& Condicao, const QString& Ordem, int16_t MarcaItens, int16_t SemDistinct,
                  int16_t IniciaisMaiusculas)
{
    Lista.Clear();
    const QString sql = TextoCarregaLista(EstadoDoCore().TipoBanco, Tabela, CampoTexto, CampoDados, Condicao, Ordem,
                                          SemDistinct);
    ado::Recordset rs;
    // A ready SQL text is passed with the table and field arguments left empty. When the call
    // returns false, the list stays empty.
    if (SelecionaRegistros(rs, {}, {}, {}, {}, 0, -1, sql)) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Null text raises error 94 to the caller, as adding Null to a list did.
            const QString texto = SemBrancos(TextoPadrao(rs.Fields(0).Value()));
            // The text is trimmed, then either given initial capitals or upper-cased entirely.
            Lista.AddItem(IniciaisMaiusculas != 0 ? PrimeiraMaiuscula(texto) : texto.toUpper());
            if (!CampoDados.isEmpty())
                Lista.SetItemData(Lista.NewIndex(), ParaLong(rs.Fields(1).Value()));
            Lista.SetSelected(Lista.NewIndex(), MarcaItens != 0);
        }
    }
    // The first item becomes current only when at least one row was added.
    if (Lista.ListCount() > 0)
        Lista.SetListIndex(0);
}

void CarregaListaVetor(ListaItens& Lista, const QList<QVariantList>& Vetor, int MarcaItens)
{
    Lista.Clear();
    for (const QVariantList& linha : Vetor) {
        const QString texto = linha.value(0).toString();
        // Blank rows add no item, and so leave no gap. A short row gives an invalid first value
        // whose text is empty, so it is skipped the same way.
        if (texto.trimmed().isEmpty())
            continue;
        Lista.AddItem(texto);
        const QVariant dado = linha.value(1);
        // Item data is set only when column 1 exists and is not empty by vazio.
        if (!vazio(dado))
            Lista.SetItemData(Lista.NewIndex(), ParaLong(dado));
        Lista.SetSelected(Lista.NewIndex(), MarcaItens != 0);
    }
}

// ---- List views

bool LocalizaItemLista(ListaVisao& ListaItens, const QString& Texto)
{
    // A negative index means no sub-item matched, and then the list view is not scrolled or
    // changed.
    const int indice = ListaItens.LocalizaSubItem(Texto);
    if (indice < 0)
        return false;
    ListaItens.EnsureVisible(indice);
    ListaItens.Seleciona(indice);
    return true;
}

void RemoveItemMarcado(const QString& Texto, ListaVisao* ListaItens)
{
    if (!ListaItens)
        return;
    PassaPorCima([&] {
        // Only items written with three asterisks on each side are removed; for example, Texto
        // "ABC" looks for "***ABC***". The index is searched again after the match is selected.
        const QString marcado = QStringLiteral("***") + Texto + QStringLiteral("***");
        if (LocalizaItemLista(*ListaItens, marcado))
            ListaItens->Remove(ListaItens->LocalizaSubItem(marcado));
    });
}

// ---- Flex grids

void LimpaGrid(GradeFlex& Grade, int& Linhas)
{
    // A row count of 0 is taken as 2 and written back to the caller's variable.
    if (Linhas == 0)
        Linhas = 2;
    // Rows that go are not emptied one cell at a time first.
    if (Grade.Rows() > Linhas)
        Grade.SetRows(Linhas);
    // Row 0 is kept as it is. Only cells of the remaining rows that hold text are written, which
    // saves writes on already empty cells.
    for (int l = 1; l < Grade.Rows(); ++l)
        for (int c = 0; c < Grade.Cols(); ++c)
            if (!Grade.TextMatrix(l, c).isEmpty())
                Grade.SetTextMatrix(l, c, QString());
    // This second resize also grows a grid that had fewer rows than Linhas.
    Grade.SetRows(Linhas);
    Grade.Refresh();
}

double SomaColunaGrid(GradeFlex& Grade, int Coluna, int SomenteMarcadas, const QString& TextoFiltro,
                      int ColunaFiltro)
{
    double soma = 0;
    const int linhas = Grade.Rows();
    // Row 0 is skipped. Non-numeric cells are skipped before any filter is looked at.
    for (int l = 1; l < linhas; ++l) {
        const QString texto = Grade.TextMatrix(l, Coluna);
        if (!EhNumerico(texto))
            continue;
        bool conta;
        // -1 counts only rows whose RowData is 1 and ignores the filter. Otherwise, a blank filter
        // counts every numeric row; else the trimmed cell in ColunaFiltro must equal TextoFiltro
        // as given, so " A" never matches.
        if (SomenteMarcadas == -1)
            conta = Grade.RowData(l) == 1;
        else
            conta = TextoFiltro.trimmed().isEmpty() || Grade.TextMatrix(l, ColunaFiltro).trimmed() == TextoFiltro;
        if (conta)
            soma += ParaDouble(texto);
    }
    return soma;
}

namespace {
void pintaLinha(GradeFlex& grade, qint32 cor, int textoPreto)
{
    for (int c = 0; c < grade.Cols(); ++c)
        PassaPorCima([&] {
            grade.SetCol(c);
            // Green cells keep their background. TextoPreto -1 also sets the text colour to 0 in
            // every cell of the row.
            if (grade.CellBackColor() != coresGrade::Verde)
                grade.SetCellBackColor(cor);
            if (textoPreto == -1)
                grade.SetCellForeColor(0);
        });
}
} // namespace

void ColoreGrid(GradeFlex& Grade, int DestacaTotal, int LinhaInicial, int TextoPreto)
{
    CursorAmpulheta(nullptr);
    // The turns alternate on every row from LinhaInicial, whatever each row's colour turns out to
    // be.
    bool vezBranca = true;
    const int linhas = Grade.Rows();
    for (int l = LinhaInicial; l < linhas; ++l) {
        PassaPorCima([&] { Grade.SetRow(l); });
        if (vezBranca) {
            // A row already in the light band (read in the column left current) stays as it is.
            bool clara = false;
            PassaPorCima([&] { clara = Grade.CellBackColor() == coresGrade::FaixaClara; });
            // On the white turn, a row that is not light is painted white.
            if (!clara)
                pintaLinha(Grade, coresGrade::FaixaBranca, TextoPreto);
        } else {
            bool clara = false;
            // On the other turn, column 0 decides. A light row is flipped to white and any other
            // row is made light. For example, from row 1, plain rows come out white, light, white,
            // and so on.
            PassaPorCima([&] {
                Grade.SetCol(0);
                clara = Grade.CellBackColor() == coresGrade::FaixaClara;
            });
            pintaLinha(Grade, clara ? coresGrade::FaixaBranca : coresGrade::FaixaClara, TextoPreto);
        }
        vezBranca = !vezBranca;
        // With DestacaTotal exactly 1, the last row is painted again in the total colour and made
        // bold after its band colour. Green cells are still left alone.
        if (DestacaTotal == 1 && l == linhas - 1)
            for (int c = 0; c < Grade.Cols(); ++c)
                PassaPorCima([&] {
                    Grade.SetCol(c);
                    if (Grade.CellBackColor() != coresGrade::Verde)
                        Grade.SetCellBackColor(coresGrade::Total);
                    Grade.SetCellFontBold(true);
                    if (TextoPreto == -1)
                        Grade.SetCellForeColor(0);
                });
    }
    // Pending events run once for the whole grid before the normal pointer comes back.
    DeixaEventosRodarem(&Grade);
    CursorNormal(nullptr);
}

void CopiaGridMemoria(GradeFlex& Grade, int IncluiColunasOcultas)
{
    bool temConteudo = false;
    PassaPorCima([&] {
        // Column 0 is ignored but row 0 is included, so text in the other columns of the first row
        // alone counts as content.
        for (int l = 0; l < Grade.Rows() && !temConteudo; ++l)
            for (int c = 1; c < Grade.Cols() && !temConteudo; ++c)
                temConteudo = !Grade.TextMatrix(l, c).trimmed().isEmpty();
    });
    if (!temConteudo) {
        PassaPorCima([] { LimpaAreaTransferencia(); });
        CursorNormal(nullptr);
        MsgAdvertencia(MsgGridSemRegistros);
        return;
    }
    QString texto;
    // Passo is called once per cell, so events get their turns at intervals during long copies.
    EventosDeTempoEmTempo eventos(&Grade);
    for (int l = 0; l < Grade.Rows(); ++l) {
        QStringList campos;
        for (int c = 0; c < Grade.Cols(); ++c) {
            eventos.Passo();
            PassaPorCima([&] {
                // Columns narrower than 1 are left out unless IncluiColunasOcultas is exactly -1;
                // a value of 1 still leaves them out.
                if (Grade.ColWidth(c) < 1 && IncluiColunasOcultas != -1)
                    return;
                QString campo = Grade.TextMatrix(l, c);
                // An empty cell is written as "X" when its picture is the mark. The row and column
                // are made current first because CellPicture reads the current cell.
                if (campo.isEmpty()) {
                    campos << QString();
                    Grade.SetRow(l);
                    Grade.SetCol(c);
                    if (Grade.CellPicture() == GradeFlex::FiguraMarca)
                        campos.last() = QStringLiteral("X");
                    return;
                }
                campos << campo;
            });
        }
        // Every row, including row 0, becomes one line of tab-separated cells ended by CR LF.
        texto += campos.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    PassaPorCima([&] {
        LimpaAreaTransferencia();
        DefineTextoAreaTransferencia(texto);
    });
    MsgInformacao(MsgDadosCopiados);
}

// ---- Array-bound grids

void AssociaVetorGrid(GradeVetor& Grade, VetorGrade& Vetor, qint32 Linhas, int& Colunas, int Limpa)
{
    // Any non-zero Limpa empties the array before resizing. The bounds run from 1 to Linhas and
    // from 1 to the grid's column count, and that count is handed back through Colunas.
    if (Limpa != 0)
        Vetor.Clear();
    Colunas = Grade.ColumnCount();
    Vetor.ReDim(1, Linhas, 1, Colunas);
    Grade.SetArray(&Vetor);
    Grade.SetAppearance(2);
}

void CarregaValoresColunaGrid(GradeVetor& Grade, int Coluna, const QString& Tabela, const QString& Condicao,
                              const QString& CampoValor, const QString& CampoTexto, int ValidaValores,
                              const QString& Ordem, const QString& SqlPronto,
                              const ado::Recordset* RegistrosValores, int UsaRegistros, int MaximoItens)
{
    ado::Recordset registros;
    // UsaRegistros -1 works on a clone of the given recordset and raises error 91 when none is
    // given. Any other value queries "CampoValor,CampoTexto" instead.
    if (UsaRegistros == -1) {
        if (!RegistrosValores)
            throw Erro(91, QStringLiteral("CarregaValoresColunaGrid"),
                       QStringLiteral("Variável de objeto ou variável de bloco With não definida"));
        registros = RegistrosValores->Clone();
    } else if (!SelecionaRegistros(registros, Tabela, CampoValor + QLatin1Char(',') + CampoTexto, Condicao, Ordem, 0,
                                   0, SqlPronto)) {
        // A query that returns false leaves the column's value items untouched.
        return;
    }
    registros.MoveFirst();
    // An empty recordset has no first row to read.
    if (registros.Eof())
        throw Erro(ado::erros::SemRegistroAtual, QStringLiteral("ADODB.Recordset"),
                   QStringLiteral("BOF ou EOF é verdadeiro, ou o registro atual foi excluído. "
                                  "A operação solicitada requer um registro atual."));
    // Field 0 becomes each item's stored value and field 1 its shown text, with Null shown as
    // empty.
    ListaValores& lista = Grade.Columns(Coluna).ValueItems;
    lista.Clear();
    for (; !registros.Eof(); registros.MoveNext()) {
        const QVariant texto = registros.Fields(1).Value();
        lista.Add(registros.Fields(0).Value(), EhNulo(texto) ? QString() : TextoPadrao(texto));
    }
    lista.Translate = true;
    lista.Validate = ValidaValores != 0;
    lista.CycleOnClick = false;
    lista.Presentation = ListaValores::ApresentacaoCombo;
    // A MaximoItens of 5 or less leaves MaxComboItems at its previous setting.
    if (MaximoItens > 5)
        lista.MaxComboItems = MaximoItens;
    Grade.Refresh();
}

void AtualizaCelulaGrid(GradeVetor& Grade)
{
    PassaPorCima([&] { Grade.AtualizaEdicao(); });
}

void CopiaGridVetorMemoria(GradeVetor& Grade, VetorGrade& Vetor, int IncluiColunasOcultas)
{
    CursorAmpulheta(nullptr);
    AtualizaCelulaGrid(Grade);
    PassaPorCima([&] { Grade.Refresh(); });

    // The data rows run from 1 to the upper bound of the first dimension. The grid counts as
    // having content if any row has a valid value in column 1.
    const int ultima = Vetor.UpperBound(1);
    bool temConteudo = false;
    PassaPorCima([&] {
        for (int l = 1; l <= ultima && !temConteudo; ++l)
            temConteudo = Vetor.Value(l, 1).isValid();
    });
    if (!temConteudo) {
        PassaPorCima([] { LimpaAreaTransferencia(); });
        CursorNormal(nullptr);
        MsgAdvertencia(MsgGridSemRegistros);
        return;
    }

    // Any non-zero IncluiColunasOcultas includes hidden columns here, whereas CopiaGridMemoria
    // tests for -1.
    QList<int> colunas;
    for (int c = 0; c < Grade.ColumnCount(); ++c)
        if (IncluiColunasOcultas != 0 || Grade.Columns(c).Visible)
            colunas << c;

    QString texto;
    for (int l = 1; l <= ultima; ++l) {
        DeixaEventosRodaremNaVez(&Grade);
        // The lines written while the last row is copied end with one more LF.
        const QString fim = l == ultima ? QStringLiteral("\r\n\n") : QStringLiteral("\r\n");
        if (l == 1) {
            QStringList titulos;
            for (int c : colunas)
                titulos << QString(Grade.Columns(c).Caption).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            texto += titulos.join(QLatin1Char('\t')) + fim;
        }
        QStringList campos;
        for (int c : colunas) {
            QString campo;
            // CellText takes the column first and the row second.
            PassaPorCima([&] { campo = Grade.CellText(c, l); });
            campos << campo;
        }
        texto += campos.join(QLatin1Char('\t')) + fim;
    }
    PassaPorCima([] { LimpaAreaTransferencia(); });
    CursorNormal(nullptr);
    MsgInformacao(MsgDadosCopiados);
    PassaPorCima([&] { DefineTextoAreaTransferencia(texto); });
}

// ---- Data combo

bool CarregaDataCombo(DataCombo& Combo, const QString& Tabela, const QString& Campos, const QString& Condicao,
                      const QString& Ordem, int MostraPrimeiro)
{
    // The row source is cleared first, so a failed query leaves the combo empty and the call
    // returns false.
    Combo.ClearRowSource();
    ado::Recordset registros;
    if (!SelecionaRegistros(registros, Tabela, Campos, Condicao, Ordem))
        return false;
    const LinhasDados linhas = linhasDe(registros);
    Combo.SetRowSource(linhas);
    if (MostraPrimeiro == -1)
        Combo.SetBoundText(linhas.linhas.first().value(0));
    return true;
}

} // namespace kadrel
