#pragma once
// Stand-in for the report viewer control: a toolbar of numbered tools over a
// print preview of the report's pages. The report keeps producing pages while
// it is shown; the preview follows.
#include "platform/relatorios/relatorio.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QPrinter;
class QSpinBox;
class QTimer;
class QToolBar;

namespace kadrel::relatorios {

class QuadroPaginas;

class Ferramenta {
public:
    // What the viewer does itself when a tool is clicked; tools that a caller
    // inserts do nothing but raise the click.
    enum Acao {
        Separador, Conteudo, Imprimir, Copiar, Localizar, UmaPagina, VariasPaginas, AumentarZoom, DiminuirZoom,
        Zoom, Voltar, Avancar, NumeroPagina, PaginaAnterior, ProximaPagina, DoUsuario,
    };
    Ferramenta(Acao acao, QAction* action) : acao_(acao), action_(action) {}

    Acao acao() const { return acao_; }
    QString Caption() const;
    void setCaption(const QString& texto);
    QString ToolTip() const;
    void setToolTip(const QString& texto);
    QIcon Picture() const;
    void setPicture(const QIcon& figura);
    QAction* action() const { return action_; }

private:
    Acao acao_;
    QAction* action_;
};

class VisorRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit VisorRelatorio(QWidget* parent = nullptr);
    ~VisorRelatorio() override;

    // The report shown; nullptr shows none. The viewer follows its pages as
    // they come.
    Relatorio* ReportSource() const { return relatorio_; }
    void setReportSource(Relatorio* relatorio);

    int Zoom() const { return zoom_; }
    void setZoom(int percentual);

    // Tools by position from 0.
    int NumeroFerramentas() const { return int(ferramentas_.size()); }
    Ferramenta& ferramenta(int posicao);
    Ferramenta& InsereFerramenta(int posicao, const QString& caption);
    // A click on the tool: the viewer's own action, then ToolClick.
    void Clica(int posicao);

    // The pages of the report shown (none without a report).
    const QList<Pagina>& Pages() const;
    // The page on screen, from 1 (0 without pages).
    int PaginaAtual() const;
    void MostraPagina(int numero);

    void Imprime(QPrinter& impressora);

signals:
    // The pages went into this file (a print to a PDF file): the window names it to the user.
    void ArquivoGravado(const QString& arquivo);
    void ToolClick(kadrel::relatorios::Ferramenta& ferramenta);

private:
    Ferramenta& cria(int posicao, Ferramenta::Acao acao, const QString& caption, const QString& dica);
    void executa(Ferramenta& f);
    void atualizaPrevia();
    void mostraPaginaAtual();
    void mostraZoom();
    void vaiPara(int numero);

    QToolBar* barra_;
    QuadroPaginas* previa_;
    QComboBox* zoomCaixa_ = nullptr;
    QSpinBox* paginaCaixa_ = nullptr;
    QTimer* atualizacao_;
    std::vector<std::unique_ptr<Ferramenta>> ferramentas_;
    QPointer<Relatorio> relatorio_;
    const QList<Pagina> semPaginas_;
    int zoom_ = 100;
};

} // namespace kadrel::relatorios
