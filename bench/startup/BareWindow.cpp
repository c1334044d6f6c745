// A bare Qt window of a given size: what the terminal's start to its sign-in window is compared with.
// With --share-gl-contexts it sets the attribute the terminal sets for its web engine, which makes the
// application create a GL context as it starts, so the bench can tell that cost from the rest.
//
//   zoliq_bare_window [--share-gl-contexts] WIDTH HEIGHT

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--share-gl-contexts") == 0) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [--share-gl-contexts] WIDTH HEIGHT\n", argv[0]);
        return 64;
    }
    const int width = std::atoi(argv[first]);
    const int height = std::atoi(argv[first + 1]);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
