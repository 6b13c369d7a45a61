#pragma once
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace kadrel {

// The start-up window: MDI parent of the working forms, with the main toolbar
// that calls the active form's members by name (Acao_momento, Limpar,
// Excluir, Pesquisar, Fechar).
class MDI_MENU : public QMainWindow {
    Q_OBJECT
public:
    using FabricaFormulario = std::function<QWidget*()>;

    explicit MDI_MENU(QWidget* parent = nullptr);
    ~MDI_MENU() override;

    // The one main window of the process (nullptr before it exists).
    static MDI_MENU* instancia();

    // The one registration point of the working forms; a menu item whose form
    // has no factory stays disabled.
    static void registraFormulario(const QString& nomeForm, FabricaFormulario fabrica);
    static void limpaRegistroFormularios();
    // A new instance of a registered form; nullptr when it has no factory.
    static QWidget* criaFormulario(const QString& nomeForm);

    // Start-up (the window's Load); false when the program must end.
    bool Carrega(const QString& linhaComando);

    // Opens the form as a child window, or brings the open one forward.
    QWidget* mostraFormulario(const QString& nomeForm);
    QWidget* formularioAberto(const QString& nomeForm) const;
    QWidget* formularioAtivo() const;

    // Toolbar dispatch by button position (1 to 9; even positions are separators).
    void clicaBotaoToolbar1(int posicao);

    // Controls the toolbar state acts on.
    QAction* botaoToolbar1(int posicao) const;
    QAction* botaoToolbar2(int posicao) const;
    QAction* itemAtalho(int indice) const;
    void defineFiguraBotao1(int indice);
    int figuraBotao1() const { return figuraBotao1_; }
    QString textoPainel(int painel) const;
    void defineTextoPainel(int painel, const QString& texto);
    QMdiArea* areaMdi() const { return mdi_; }

    // The form's state, handed to the toolbar state at the end of the Load.
    int16_t EstadoTela = 0;

    // Does nothing; kept because forms of the suite call it.
    void HabilitaMenus(bool blnValor);

protected:
    // Closing the main window closes its child windows first; one that is
    // still running its work keeps the main window open.
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaMenus();
    void montaBarras();
    void montaBarraStatus();
    void atualizaMenusFormularios();

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QToolBar* toolbar2_ = nullptr;
    QMenu* menuAtalhos_ = nullptr;
    QList<QAction*> botoes1_;   // 9 entries, separators included
    QList<QAction*> botoes2_;
    QList<QAction*> atalhos_;   // 7 entries, item 5 the separator
    QList<QIcon> imlMenu_;
    QList<QLabel*> paineis_;
    QMap<QString, QAction*> acoesFormularios_;
    QMap<QString, QPointer<QMdiSubWindow>> janelasAbertas_;
    int figuraBotao1_ = 3;
};

} // namespace kadrel
