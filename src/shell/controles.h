#pragma once
#include "platform/ado.h"
#include "platform/widgets/data_combo.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/grade_vetor.h"
#include "platform/widgets/lista_itens.h"
#include "platform/widgets/lista_visao.h"
#include "platform/widgets/vetor_grade.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// Control, list and grid helpers shared by every form. Integer flags are -1
// for yes and 0 for no; each helper says which exact value it tests.
namespace kadrel {

// Colours of the banded grids (red in the low byte).
namespace coresGrade {
constexpr qint32 FaixaClara = 16314850;  // 226, 241, 248
constexpr qint32 FaixaBranca = 16777215; // 255, 255, 255
constexpr qint32 Verde = 65280;          // never recoloured
constexpr qint32 Total = 11334908;       // 252, 244, 172
}

inline const QString MsgGridSemRegistros =
    QStringLiteral("Grid não possui registros para serem copiados para a memória.");
inline const QString MsgDadosCopiados = QStringLiteral("Os dados foram copiados para memória.");

// Focus and text selection.
void PoeFoco(QWidget* Controle);
void SelecionaTexto(QWidget* Controle);
// GotFocus that selects the whole text (SelecionaTexto), also when a click
// gave the focus: the selection is made once the control's own handling of the
// click, which places the cursor, is done.
void SelecionaAoEntrar(QWidget* Controle);

// Key handling, called from key-press handlers (see PreVisaoTeclas) with the
// key code, which they may set to 0 to swallow the key.
void TrataTecla(int& CodigoTecla, int TipoCaixa);
void EnviaTecla(int CodigoVirtual, int Pressiona);
void ValidaTeclaNumerica(int& CodigoTecla, int SomenteDigitos);
void BloqueiaApostrofo(int& CodigoTecla);

// Mouse pointer.
void CursorAmpulheta(QWidget* Formulario = nullptr);
void CursorNormal(QWidget* Formulario = nullptr);

// List boxes.
QString ItensSelecionados(const ListaItens& Lista, int SemParenteses);
void MarcaTodos(ListaItens& Lista, int MarcaItens);
void DesmarcaOutros(ListaItens& Lista, int IndiceReferencia);
// Rows from 0: column 0 the text, column 1 the item data.
void CarregaListaVetor(ListaItens& Lista, const QList<QVariantList>& Vetor, int MarcaItens);
// The rows of TextoCarregaLista (core/dados.h) for the session's database.
void CarregaLista(ListaItens& Lista, const QString& Tabela, const QString& CampoTexto, const QString& CampoDados,
                  const QString& Condicao = {}, const QString& Ordem = {}, int16_t MarcaItens = 0,
                  int16_t SemDistinct = 0, int16_t IniciaisMaiusculas = 0);

// List views.
bool LocalizaItemLista(ListaVisao& ListaItens, const QString& Texto);
void RemoveItemMarcado(const QString& Texto, ListaVisao* ListaItens);

// Flex grids.
void LimpaGrid(GradeFlex& Grade, int& Linhas);
double SomaColunaGrid(GradeFlex& Grade, int Coluna, int SomenteMarcadas, const QString& TextoFiltro,
                      int ColunaFiltro);
void ColoreGrid(GradeFlex& Grade, int DestacaTotal, int LinhaInicial, int TextoPreto);
void CopiaGridMemoria(GradeFlex& Grade, int IncluiColunasOcultas);

// Array-bound grids.
void AssociaVetorGrid(GradeVetor& Grade, VetorGrade& Vetor, qint32 Linhas, int& Colunas, int Limpa);
void CarregaValoresColunaGrid(GradeVetor& Grade, int Coluna, const QString& Tabela, const QString& Condicao,
                              const QString& CampoValor, const QString& CampoTexto, int ValidaValores,
                              const QString& Ordem, const QString& SqlPronto,
                              const ado::Recordset* RegistrosValores, int UsaRegistros, int MaximoItens);
void AtualizaCelulaGrid(GradeVetor& Grade);
void CopiaGridVetorMemoria(GradeVetor& Grade, VetorGrade& Vetor, int IncluiColunasOcultas);

// Data combo.
bool CarregaDataCombo(DataCombo& Combo, const QString& Tabela, const QString& Campos, const QString& Condicao,
                      const QString& Ordem, int MostraPrimeiro);

} // namespace kadrel
