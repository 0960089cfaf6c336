/* Carries a version note of ours that holds three numbers instead of four. */
__asm__(".pushsection .note.selvara.version, \"a\", @note\n"
        ".balign 4\n"
        ".long 8\n"
        ".long 12\n"
        ".long 1\n"
        ".asciz \"Selvara\"\n"
        ".balign 4\n"
        ".long 3, 2, 0\n"
        ".popsection\n");
int main(void) {
    return 0;
}
