// A program of one deliverable object alone: linking it is the check (tests/entregaveis).
int main()
{
    return 0;
}
