/* Carries a version note of its own and nothing else. */
int main(void) {
    return 0;
}
