#pragma once
#include <QString>
#include <QVariant>

namespace kadrel {

// The version as the box titles show it: 4.11.3605 gives "04.11.36.05".
QString VersaoPrograma();

// The seven message boxes; each title is the kind's word, a blank and
// VersaoPrograma().
void MsgInconsistencia(const QString& Mensagem);
void MsgAdvertencia(const QString& Mensagem);
void MsgInformacao(const QString& Mensagem);
void MsgTransacaoEfetuada();
void MsgTransacaoNaoEfetuada();
void MsgRegistroNaoLocalizado();
// 6 for Yes, 7 for No; No is the default button when SegundoBotaoPadrao is not 0.
int MsgPergunta(const QString& Mensagem, qint16 SegundoBotaoPadrao = 0);

// Accented letters replaced and special characters blanked or removed.
QString RemoveAcentos(const QString& Texto);

// Title case that keeps the Portuguese particles in lower case.
QString PrimeiraMaiuscula(const QString& Texto);

// The digits of the text, in order. SomenteNumeros takes at most 32,767
// characters (error 6 beyond).
QString SomenteNumeros(const QString& Texto);
QString ExtraiNumeros(const QString& Texto);

// Overwrites, without regard to case, each occurrence of Procura in Texto with
// the characters of Substitui (Texto keeps its length) and returns the text;
// Texto is changed too. Null Texto gives ""; Null Procura or Substitui leaves
// Texto as it is.
QString SubstituiTexto(QVariant& Texto, const QVariant& Procura, const QVariant& Substitui);

// Copies a file (Destino a file or a folder), asking before it replaces one;
// failures are shown in a box, never returned.
void CopiaArquivo(const QString& Origem, const QString& Destino);

// One month after the date, less one day, as "dd/mm/yyyy" ("03/2024" reads as
// 01/03/2024). A text that is not a date raises error 13.
QString UltimoDiaMes(const QString& Data);

} // namespace kadrel
