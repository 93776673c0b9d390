// The baseline for the start-up benchmark's memory figure: the least a FreeGLUT program with an
// OpenGL window of the calculator's size holds once it has drawn its first frame.
#include <GL/freeglut.h>

namespace {

void draw() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(640, 400);
    glutCreateWindow(argc > 1 ? argv[1] : "minimal GL window");
    glutDisplayFunc(draw);
    glutMainLoop();
}
