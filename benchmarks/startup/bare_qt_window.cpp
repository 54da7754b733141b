// The floor of the start-up benchmark: a bare Qt 6 program that shows a main
// window with a 10 x 20 table and three buttons, with Qt's defaults for
// everything else.
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  auto* client = new QWidget(&window);
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QStringLiteral("Button %1").arg(i + 1), client);
    button->setGeometry(8 + 190 * i, 24, 177, 33);
  }
  auto* table = new QTableWidget(20, 10, client);
  table->setGeometry(8, 192, 889, 521);
  window.setCentralWidget(client);
  window.setGeometry(70, 141, 930, 765);
  window.show();
  return application.exec();
}
