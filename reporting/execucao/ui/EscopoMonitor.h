#pragma once
// The scope of the monitor reports' filter forms: "Consolidado", one entity or a group of
// entities, with the entity and group panels (hidden until their scope is chosen) and their
// look-ups: leaving the entity field names the entity or opens the entity search; leaving a filled
// group field names the group or opens the group look-up. Every filter form of a monitor report
// (budget execution, accounting packages) builds its scope with this.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

class TEscopoMonitor : public QObject {
public:
    // Controls made on aForm; look-ups on the connection aConexao gives. aEscopos: the captions of the
    // three scopes; aBotaoEntidade / aBotaoGrupo: the object names of the two search buttons.
    TEscopoMonitor(QWidget* aForm, std::function<Connection&()> aConexao, const QStringList& aEscopos,
                   const QString& aBotaoEntidade, const QString& aBotaoGrupo);

    // The scope chosen: shows its panel, hides the other and empties the fields of the others.
    void REntidadeClick();
    void edtempresaExit();
    void PesquisaEntidade();
    void edgrupoExit();
    void PesquisaGrupo();
    // The report's heading for the scope: the group's description when a group is given, else the
    // entity name label (a group's report is never headed by an entity name left from before).
    QString Cabecalho() const;

    QGroupBox* caixa;
    QButtonGroup* REntidade; // 0 "Consolidado", 1 the entity, 2 "Grupo"
    QWidget* pnlEntidade;
    QToolButton* btnEmpresa;
    QLabel* LABELEMPRESA;
    QLineEdit* edtempresa;
    QWidget* pnlGrupo;
    QToolButton* btnGrupo;
    QLabel* LBLGRUPO;
    QLineEdit* edgrupo;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* m_form;
    std::function<Connection&()> m_conexao;
};
