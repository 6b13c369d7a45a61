#pragma once
#include <QString>
#include <cstdint>

// The branch and economic-group lists, the user's access to a branch, the
// head office and a branch's descriptive texts. None of them treats user 1
// apart: every user sees the branches and groups linked to it.
namespace kadrel {

class DataCombo;
class ListaItens;

// Fills the list with the current user's branches of the current company
// under the filters (or every branch of every company with TodasFiliais). The
// code lists are comma-separated, as ItensSelecionados gives them without
// parentheses.
void CarregaFiliais(ListaItens& Lista, int16_t CodGrupoEconomico = 0, int16_t MarcaItens = 0,
                    const QString& CondicaoExtra = {}, int16_t SemOperadorLog = 0, int16_t TodasFiliais = 0,
                    int16_t SomenteEspecieUm = 0, const QString& GruposEconomicos = {}, int16_t PoloTelevendas = 0,
                    const QString& RegioesFiscais = {}, int16_t CodBandeira = 0, const QString& Bandeiras = {},
                    int16_t CodFilialDeposito = 0, int16_t CodControleDeposito = 0,
                    const QString& GrupoEnvioPedido = {}, int16_t ExibeCodigoCgc = 0, const QString& GruposPreco = {},
                    const QString& RegioesFilial = {}, int16_t AnaliseDre = 0, int16_t IncluiInativas = 0);

// Binds the combo to the current user's active branches that belong to one of
// the user's economic groups (or to every branch with TodasFiliais).
void CarregaFiliaisUsuario(DataCombo& Combo, int16_t FilialMatriz = 0, int16_t OperadorLog = 0,
                           int16_t SomenteEspecieUm = 0, int16_t FilialMatrizGrupo = 0, int16_t AplicaFiltros = 0,
                           const QString& CondicaoExtra = {}, int16_t Reservado = 0, int16_t TodasFiliais = 0);

// Fills the list with the active economic groups, all of them or the user's.
void CarregaGruposEconomicos(ListaItens& Lista, int32_t CodUsuario, int16_t MarcaItens = 0,
                             const QString& CondicaoExtra = {}, int16_t TodosGrupos = 0);

// True when the user is linked to the branch (0: FilialAtual) of the current
// company; otherwise shows the refusal and gives false.
bool UsuarioAutorizadoFilial(int32_t CodUsuario, int32_t CodFilial);

// The current company's head-office branch; -1 when it has none.
int32_t BuscaFilialMatriz();

// A branch's text of the kind asked for (1 trade name, 10 CGC ...), the
// branch given by code (0: FilialAtual) or by CGC prefix; "" when not found.
QString CabecalhoFilial(uint8_t TipoCabecalho, int32_t CodFilial = 0, const QString& CgcFilial = {});

} // namespace kadrel
